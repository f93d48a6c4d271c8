#!/bin/sh
# The man page renders without a warning, and names every command of the
# command table, every line command and every option of the usage text.
veltrane=$1
top=$2
page=$top/doc/veltrane.1
fail=0
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns:"; echo "$warnings"; fail=1; }
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null) || { echo "groff cannot render $page"; exit 1; }
section() {  # the rendered text from heading $1 up to the next heading
    printf '%s\n' "$text" | awk -v head="$1" '/^[A-Z]/ { on = ($0 == head) } on'
}
names() {  # the quoted upper-case names of a constexpr table in a header; none fails
    found=$(sed -n "/$2/,/^}};/p" "$top/src/$1" | grep -o '{"[A-Z0-9]*"' | tr -d '{"')
    [ -n "$found" ] || { echo "no names of $2 in src/$1" >&2; echo MISSING-TABLE; }
    printf '%s\n' "$found"
}
commands=$(section COMMANDS)
for name in $(names session/command_table.hpp command_table); do
    printf '%s\n' "$commands" | grep -qw -- "$name" || { echo "COMMANDS does not name $name"; fail=1; }
done
line_commands=$(section "LINE COMMANDS")
for name in $(names linecmds/line_commands.hpp line_command_table); do
    printf '%s\n' "$line_commands" | grep -qw -- "$name" || { echo "LINE COMMANDS does not name $name"; fail=1; }
done
options=$(section OPTIONS)
for option in $("$veltrane" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$options" | grep -q -- "$option" || { echo "OPTIONS does not name $option"; fail=1; }
done
for head in SYNOPSIS DESCRIPTION OPTIONS KEYS COMMANDS "LINE COMMANDS" FILES "EXIT STATUS" ENVIRONMENT EXAMPLES; do
    printf '%s\n' "$text" | grep -qx -- "$head" || { echo "no section $head"; fail=1; }
done
exit $fail
