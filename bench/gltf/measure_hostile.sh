#!/bin/sh
# keyframe-gen --from-gltf on each hostile input that make_hostile.py wrote,
# under /usr/bin/time -v: one line per case with its exit status, wall time,
# peak RSS and the first line of its standard error. Also FILE as a folder,
# /dev/zero and /proc/self/mem. A case that runs past TIMEOUT seconds (a FIFO
# that blocks) is killed and shows exit status 124.
#
# usage: measure_hostile.sh KEYFRAME-GEN CASEDIR [TIMEOUT [NAME...]]
set -u
gen=$(realpath "$1")
cases=$(realpath "$2")
limit=${3:-150}
shift 3 2>/dev/null || shift $#
only="$*"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

measure() {
    name=$1
    if [ -n "$only" ] && ! echo " $only " | grep -q " $name "; then
        return
    fi
    file=$2
    dir=$3
    rm -rf "$scratch/out"
    (cd "$dir" && timeout -s KILL "$limit" /usr/bin/time -v -o "$scratch/time" "$gen" --from-gltf "$file" \
        "$scratch/out" >"$scratch/stdout" 2>"$scratch/stderr")
    status=$?
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time" 2>/dev/null)
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time" 2>/dev/null)
    code=$(sed -n 's/.*Exit status: //p' "$scratch/time" 2>/dev/null)
    signal=$(sed -n 's/.*Command terminated by signal \([0-9]*\).*/\1/p' "$scratch/time" 2>/dev/null)
    [ -n "$signal" ] && code="signal $signal"
    [ -n "$code" ] || code=$status
    [ "$status" = 137 ] && code="killed after ${limit} s"
    leaked=""
    if [ -d "$scratch/out" ] && grep -rqs "SECRET\|root:" "$scratch/out"; then
        leaked=" LEAKED"
    fi
    if [ -d "$scratch/out" ] && ls "$scratch/out" | grep -q image; then
        leaked="$leaked wrote-image"
    fi
    message=$(head -c 300 "$scratch/stderr" | head -n 1)
    printf '%s\t%s\t%s\t%s MB\t%s%s\n' "$name" "$code" "${wall:-killed}" "$(( ${rss:-0} / 1024 ))" "$message" "$leaked"
}

while IFS="$(printf '\t')" read -r name path _; do
    case $name in
    uri_cwd) measure "$name" "model/m.gltf" "$cases/$name" ;;  # the bare name is in the working folder
    *) measure "$name" "$cases/$path" "$cases" ;;
    esac
done <"$cases/cases.tsv"
measure file_folder "$cases" "$cases"
measure file_dev_zero /dev/zero "$cases"
measure file_proc_self_mem /proc/self/mem "$cases"
