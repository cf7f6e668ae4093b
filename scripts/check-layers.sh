#!/usr/bin/env bash
# Checks every include of the client against its layers:
#  - each file of the client folder belongs to one library (the lists in src/client/CMakeLists.txt,
#    written by CMake to <build>/client-layers.txt);
#  - a file includes only files of its own library or of the libraries it links, directly or not;
#  - nothing resolves against src/server;
#  - a header of a library whose include root links its headers one by one names the headers of
#    other libraries by their folder (a plain "name.h" is not found beside the link);
#  - the logic library names no Qt Gui or Widgets header (without their include paths a plain
#    <QDialog> does not compile there, but <QtWidgets/QDialog> would);
#  - subsystems depend downward only: a file includes no file of a subsystem of the same or a
#    higher rank (so there is no cycle between subsystems either).
# Usage: scripts/check-layers.sh <build>/client-layers.txt [client folder, default src/client]
set -euo pipefail

layers_file=${1:?usage: check-layers.sh <client-layers.txt> [client folder]}
client_dir=$(realpath "${2:-$(dirname "$0")/../src/client}")
src_dir=$(dirname "$client_dir")

# Subsystem folders from the bottom up; the program (the main window and main) is above them all.
declare -A rank=([proxy]=0 [shell]=1 [sms]=2 [members]=3 [goods]=3 [points]=3 [settings]=3 [checkout]=4 [reports]=5
                 [program]=9)
program_libraries=" vs_client_program VarnelSoft_Member_Client "
core_only_library=vs_client_logic

declare -A library_of links root
library=
while read -r key rest; do
    case $key in
    library) library=$rest ;;
    links) links[$library]=$rest ;;
    root) root[$library]=$rest ;;
    files) for f in $rest; do library_of[$f]=$library; done ;;
    esac
done <"$layers_file"

# The libraries a library may reach: itself and everything it links, directly or not.
reachable() {
    local seen=" $1 " queue=($1) next
    while ((${#queue[@]})); do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        for l in ${links[$next]:-}; do
            [[ $seen == *" $l "* ]] && continue
            seen+="$l "
            queue+=("$l")
        done
    done
    echo "$seen"
}
declare -A allowed
for l in "${!links[@]}"; do allowed[$l]=$(reachable "$l"); done

subsystem_of() { # sets sub to the subsystem of a client file
    if [[ $program_libraries == *" ${library_of[$1]:-} "* ]]; then sub_=program; else sub_=${1%%/*}; fi
}

normalize() { # sets path_ to a relative path without "." and ".." parts
    local part parts=() IFS=/
    for part in $1; do
        case $part in
        . | "") ;;
        ..) ((${#parts[@]})) && unset 'parts[-1]' ;;
        *) parts+=("$part") ;;
        esac
    done
    path_="${parts[*]}"
}

failures=0
fail() {
    echo "layers: $*"
    failures=$((failures + 1))
}

cd "$client_dir"
mapfile -t files < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
for file in "${files[@]}"; do
    [[ -n ${library_of[$file]:-} ]] || fail "$file is in no library of src/client/CMakeLists.txt"
    subsystem_of "$file"
    [[ -n ${rank[$sub_]:-} ]] || fail "$file: subsystem $sub_ has no rank in ${0##*/}"
done

while IFS=: read -r file line; do
    [[ ${library_of[$file]:-} == "$core_only_library" ]] && fail "$file ($core_only_library) includes $line"
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Qt(Gui|Widgets|PrintSupport|Multimedia|MultimediaWidgets|Svg|OpenGL)/' "${files[@]}" |
    sed 's/^\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:/')

# One line per include: file, then the name included.
while IFS=$'\t' read -r file name; do
    lib=${library_of[$file]:-}
    [[ -n $lib ]] || continue # reported above
    subsystem_of "$file"
    sub=$sub_
    target=
    for candidate in "${file%/*}/$name" "$name"; do
        if [[ -f $candidate ]]; then
            normalize "$candidate"
            target=$path_
            break
        fi
    done
    if [[ -z $target ]]; then
        [[ $name == server/* && -f $src_dir/$name ]] && fail "$file includes $name from src/server"
        continue # common, devices, or outside the project
    fi
    target_lib=${library_of[$target]:-}
    [[ -n $target_lib ]] || continue # reported above
    if [[ $file == *.h && $name != */* && $target_lib != "$lib" && ${root[$lib]:-} == files ]]; then
        fail "$file includes \"$name\" of $target_lib: name it by its folder (${target})"
    fi
    if [[ ${allowed[$lib]} != *" $target_lib "* ]]; then
        fail "$file ($lib) includes $target ($target_lib), a library it does not link"
    fi
    subsystem_of "$target"
    if [[ $sub_ != "$sub" && -n ${rank[$sub_]:-} && -n ${rank[$sub]:-} ]] && ((rank[$sub_] >= rank[$sub])); then
        fail "$file includes $target: $sub may include only subsystems below it, not $sub_"
    fi
done < <(grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
    sed 's/^\([^:]*\):[^"]*"\([^"]*\)".*/\1\t\2/')

if ((failures)); then
    echo "layers: $failures problem(s) against the layers"
    exit 1
fi
echo "layers: every include of the client goes downward"
