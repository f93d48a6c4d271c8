#!/bin/sh
# cmake --install BUILD --prefix P puts the program, the man page and the
# README (with the sample) where a user looks for them, and the program
# installed runs.
cmake=$1
build=$2
top=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
fail=0
[ -x "$prefix/bin/veltrane" ] || { echo "no $prefix/bin/veltrane"; fail=1; }
"$prefix/bin/veltrane" --version | grep -q '^veltrane [0-9]' || { echo "the installed program does not run"; fail=1; }
for pair in share/man/man1/veltrane.1:doc/veltrane.1 share/doc/veltrane/README.md:README.md \
            share/doc/veltrane/sample.txt:doc/sample.txt; do
    cmp -s "$prefix/${pair%%:*}" "$top/${pair#*:}" || { echo "not installed as it is: ${pair%%:*}"; fail=1; }
done
exit $fail
