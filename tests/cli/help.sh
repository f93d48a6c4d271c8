#!/bin/sh
# --help: the usage, then how to reach editing, save, leave without saving,
# search and change, the end of a large file; --edit without a file is bad usage.
veltrane=$1
fail=0
out=$("$veltrane" --help) || { echo "--help exits $?"; fail=1; }
for want in 'usage: veltrane' '--edit FILE' 'F9 (EDIT)' 'F2 (SWAP' 'END, Enter' 'QUIT, Enter' \
            'SD /text/' 'CD /old/new/' 'BOTTOM *' 'UNDO (F8)' 'F1 (KEYS)' 'End  ' 'Ctrl+End' 'F3 (LINE)'; do
    case $out in
    *"$want"*) ;;
    *) echo "--help does not say: $want"; fail=1 ;;
    esac
done
[ "$("$veltrane" -h)" = "$out" ] || { echo "-h differs from --help"; fail=1; }
err=$("$veltrane" --edit 2>&1 >/dev/null)
status=$?
[ "$status" = 2 ] || { echo "--edit without a file exits $status, expected 2"; fail=1; }
case $err in
*"--edit needs a FILE"*) ;;
*) echo "--edit without a file says: $err"; fail=1 ;;
esac
exit $fail
