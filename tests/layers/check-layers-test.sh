#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small trees, each with one include that the
# floors allow or forbid, and on the project itself.
#   tests/layers/check-layers-test.sh <project folder>
set -uo pipefail
project=$(cd "${1:?project folder}" && pwd)
check="$project/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose README holds four floors, a header in each folder, and the
# file $1 including the header $2.
make_tree() {
    local tree=$work/$3
    mkdir -p "$tree"
    cat >"$tree/README.md" <<'README'
# Tree
### Floors
| floor | folders | holds |
|---|---|---|
| 1 | `Platform` | the base |
| 2 | `Agent/Low`, `Patcher` | two siblings |
| 3 | `Agent/Mid` | one over both |
| 4 | `Agent/Mid/ui`, `Agent/Top` | the top |
## Next section
| 9 | `Agent/Ignored` | a table of another section |
README
    for dir in Platform Agent/Low Patcher Agent/Mid Agent/Mid/ui Agent/Top Agent/Top/sub; do
        mkdir -p "$tree/$dir"
        echo '#pragma once' >"$tree/$dir/x.h"
    done
    mkdir -p "$tree/$(dirname "$1")"
    printf '#include "%s"\n#include <vector>\n' "$2" >>"$tree/$1"
    echo "$tree"
}

# name | file | its include | expected exit status
while IFS='|' read -r name file header expected; do
    tree=$(make_tree "$file" "$header" "$name")
    out=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL $name: exit $status, expected $expected"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done <<'CASES'
downward_two_floors|Agent/Mid/m.cpp|Platform/x.h|0
own_folder|Agent/Mid/m.cpp|Agent/Mid/x.h|0
subfolder_of_a_named_folder_is_that_folder|Agent/Top/t.cpp|Agent/Top/sub/x.h|0
named_subfolder_over_its_parent|Agent/Mid/ui/u.cpp|Agent/Mid/x.h|0
parent_including_its_named_subfolder|Agent/Mid/m.cpp|Agent/Mid/ui/x.h|1
upward_one_floor|Agent/Low/l.cpp|Agent/Mid/x.h|1
upward_from_the_bottom|Platform/p.cpp|Agent/Top/x.h|1
sibling_on_the_same_floor|Patcher/p.cpp|Agent/Low/x.h|1
header_outside_the_table|Agent/Mid/m.cpp|Agent/Other/x.h|1
file_outside_the_table|Agent/Other/o.cpp|Platform/x.h|1
table_of_another_section_is_not_read|Agent/Ignored/i.cpp|Platform/x.h|1
CASES

if bash "$check" "$project" >/dev/null; then
    echo "ok   the_project_itself"
else
    bash "$check" "$project"
    echo "FAIL the_project_itself"
    failures=$((failures + 1))
fi
exit $((failures > 0))
