#!/usr/bin/env bash
# Each manual page's SYNOPSIS holds the whole usage of the program's --help,
# every form with all its words, and its DESCRIPTION begins with the text
# that follows the usage, none of the usage left in it.
# Usage: man_pages.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
fail() { echo "man_pages: $*" >&2; exit 1; }
# Roff text as plain words: font changes and escapes out, blanks made one.
plain() { sed -e 's/\\f[IRBP]//g; s/\\[,/&]//g; s/\\-/-/g' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
for program in "$@"; do
    name=$(basename "$program")
    help=$("$program" --help)
    # The usage is the first paragraph, without its "Usage:" and "or:".
    usage=$(printf '%s\n' "$help" | sed '/^$/q' | sed -E 's/^Usage: //; s/^ *or: //' | plain)
    # A form begins with the program's name.
    forms=$(printf '%s\n' "$help" | sed '/^$/q' | { grep -cE "^(Usage:)? *(or:)? *$name( |\$)" || true; })
    following=$(printf '%s\n' "$help" | sed '1,/^$/d' | head -1 | plain)
    page=$(gzip -dc "$man_dir/$name.1.gz")
    synopsis=$(printf '%s\n' "$page" | sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' | sed '1d;$d' | grep -v '^\.br$' \
        | sed 's/^\.B //' | plain)
    entries=$(printf '%s\n' "$page" | sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' | { grep -c "^\.B $name\$" || true; })
    description=$(printf '%s\n' "$page" | sed -n '/^\.SH DESCRIPTION/,$p' | sed -n 2p | plain)
    [[ "$synopsis" == "$usage" ]] || fail "$name: SYNOPSIS is \"$synopsis\", the usage \"$usage\""
    [[ "$entries" == "$forms" ]] || fail "$name: SYNOPSIS has $entries forms, the usage $forms"
    [[ "$description" == "$following" ]] || fail "$name: DESCRIPTION begins \"$description\", not \"$following\""
done
