#!/bin/sh
# Runs PROGRAM with the arguments and writes what it prints with each usage
# form on one line, the second and later ones as "  or:  " lines: help2man
# takes those into the manual page's SYNOPSIS, and would take a form's
# wrapped continuation lines, or a form without "or:", into its DESCRIPTION.
# The usage is the first paragraph; a form begins with the program's name.
# Usage: man-help.sh PROGRAM ARGUMENTS...
set -eu
program=$1
shift
text=$("$program" "$@")
printf '%s\n' "$text" | awk -v name="$(basename "$program")" '
    function flush() { if (form != "") print form; form = "" }
    usage && /^$/ { flush(); usage = 0 }
    usage {
        line = $0
        sub(/^ +/, "", line)
        sub(/^or: +/, "", line)
        if (line ~ "^" name "( |$)") { flush(); form = "  or:  " line }
        else form = form " " line
        next
    }
    NR == 1 && /^Usage: / { usage = 1; form = $0; next }
    { print }
    END { flush() }'
