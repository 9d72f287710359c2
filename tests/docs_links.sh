#!/usr/bin/env bash
# Every link of the README and the manual leads to a file that is there and,
# with a #fragment, to a heading of it (the anchor that GitHub makes of the
# heading); the help page's links within itself lead to an id it holds; and
# every picture in docs/ is shown by one of the three.
# Usage: docs_links.sh SOURCE_DIR
set -euo pipefail
root=$1
fail=0
complain() { echo "docs_links: $*" >&2; fail=1; }

# A Markdown file's text outside its fenced code blocks.
prose() { awk '/^```/ { fenced = !fenced; next } !fenced' "$1"; }

# The anchors of a Markdown file's headings, a number added to a repeated one.
anchors() {
    prose "$1" | sed -n 's/^#\{1,6\} \(.*\)$/\1/p' | tr '[:upper:]' '[:lower:]' |
        sed 's/[^a-z0-9 _-]//g; s/ /-/g' |
        awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

for doc in README.md docs/manual.md; do
    folder=$(dirname "$root/$doc")
    while IFS= read -r target; do
        case $target in http://* | https://* | mailto:*) continue ;; esac
        file=${target%%#*}
        fragment=
        [[ $target == *'#'* ]] && fragment=${target#*#}
        path=$doc
        [[ -n $file ]] && path=$(realpath -m --relative-to="$root" "$folder/$file")
        if [[ ! -e $root/$path ]]; then
            complain "$doc links to $target: $path is missing"
        elif [[ -n $fragment ]] && ! anchors "$root/$path" | grep -qxF "$fragment"; then
            complain "$doc links to $target: $path has no heading #$fragment"
        fi
    done < <(prose "$root/$doc" | grep -o '\](\([^)]*\))' | sed 's/^](\(.*\))$/\1/')
done

# The help page's links within itself.
help=$root/resources/zeltohelp.html
while IFS= read -r id; do
    grep -qF "id=\"$id\"" "$help" || complain "zeltohelp.html links to #$id, which it does not hold"
done < <(grep -o 'href="#[^"]*"' "$help" | sed 's/^href="#\(.*\)"$/\1/' | sort -u)

for picture in "$root"/docs/*.png; do
    name=$(basename "$picture")
    grep -qF "$name" "$root/README.md" "$root/docs/manual.md" "$root/resources/zeltohelp.html" ||
        complain "docs/$name is shown nowhere"
done
exit "$fail"
