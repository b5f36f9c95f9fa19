#!/usr/bin/env bash
# Fails when a source file includes a header from a floor above its own, or
# from another folder of its own floor. The floors are read from the table
# "Floors" in README.md, so the table and the check cannot drift apart.
#
#   scripts/check-layers.sh [root]     (root: the project folder, default ..)
#
# A folder of the table holds its subfolders unless the table names them too
# (the longest named folder wins). Files inside one folder include each other
# freely; tests/, tools/ and bench/ stand above every floor and are not read.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# "| 3 | `Agent/Server`, `Patcher` | ..." -> "Agent/Server 3" and "Patcher 3"
floors=$(sed -n '/^### Floors/,/^#/p' README.md |
    awk -F'|' '$2 ~ /^ *[0-9]+ *$/ {
        floor = $2 + 0; n = split($3, cell, "`")
        for (i = 2; i <= n; i += 2) print cell[i], floor
    }')
if [ -z "$floors" ]; then
    echo "check-layers: README.md has no table of floors under '### Floors'" >&2
    exit 2
fi

# Every source file of a floor, with each "Agent/|Platform/|Patcher/" include.
mapfile -t sources < <(find Agent Platform Patcher -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(Agent|Platform|Patcher)/[^"]+"' "${sources[@]}" /dev/null |
awk -v floors="$floors" '
    BEGIN {
        n = split(floors, line, "\n")
        for (i = 1; i <= n; i++) { split(line[i], f, " "); floor[f[1]] = f[2] }
    }
    # The longest folder of the table that holds path, or "" when none does.
    function unit(path,    dir, best) {
        dir = path; sub(/\/[^\/]*$/, "", dir); best = ""
        for (u in floor)
            if ((dir == u || index(dir "/", u "/") == 1) && length(u) > length(best)) best = u
        return best
    }
    {
        file = $0; sub(/:.*/, "", file)
        num = $0; sub(/^[^:]*:/, "", num); sub(/:.*/, "", num)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        from = unit(file); to = unit(header)
        if (from == "") { print file ": its folder is not in the table of floors"; bad = 1; next }
        if (to == "") { print file ":" num ": includes " header ", whose folder is not in the table of floors"; bad = 1; next }
        if (from == to || floor[to] < floor[from]) next
        what = floor[to] == floor[from] ? "a sibling on its own floor " : "floor " floor[to] " above its own floor "
        print file ":" num ": includes " header " from " to ", " what floor[from] " (" from ")"
        bad = 1
    }
    END { exit bad }
' || { echo "check-layers: includes must point to lower floors (README.md, Floors)" >&2; exit 1; }
# Files whose folder the table does not hold, though they include nothing.
for f in "${sources[@]}"; do
    dir=${f%/*}
    held=no
    while read -r folder _; do
        case "$dir/" in "$folder"/*) held=yes; break ;; esac
    done <<<"$floors"
    if [ "$held" = no ]; then
        echo "$f: its folder is not in the table of floors" >&2
        exit 1
    fi
done
echo "check-layers: every include points to a lower floor"
