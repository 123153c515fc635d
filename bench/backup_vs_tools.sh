#!/usr/bin/env bash
# "Pelomar --sichern" side by side with cp and rsync on deterministic trees, on this machine:
#   tree A: 20,000 files of mixed sizes (about 300 MB), tree B: 100,000 small files in a deep tree;
#   first backup, unchanged second run, a run with 1 % of the files touched, the bare cost of reading
#   both sides' times (find), and the peak memory of "--vorschau" listing 1,000,000 empty files.
# Prints a table of medians and ratios and writes it to bench/RESULTS.md.
#
#   bench/backup_vs_tools.sh [--build DIR] [--scratch DIR] [--reps N] [--first-reps N] [--skip-million]
#                            [--keep] [--results FILE]
# --first-reps: repetitions of the first backups (default --reps). A run of Pelomar ends by flushing the
# backup's file system (syncfs) before it reports; the first backups are therefore also compared with
# "cp -a && sync", which gives cp the same guarantee.
#
# All runs are warm-cache: the page cache is not dropped (the trees were just written, and every run
# reads the same files). Times are wall-clock seconds, medians of --reps runs (default 3).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="$repo/build-bench"
scratch="${TMPDIR:-/tmp}/pelomar-bench/tools"
reps=3
first_reps=
million=1
keep=0
results="$here/RESULTS.md"
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build="$2"; shift ;;
    --scratch) scratch="$2"; shift ;;
    --reps) reps="$2"; shift ;;
    --first-reps) first_reps="$2"; shift ;;
    --skip-million) million=0 ;;
    --keep) keep=1 ;;
    --results) results="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

first_reps="${first_reps:-$reps}"
pelomar="$build/app/Pelomar"
[ -x "$pelomar" ] || { echo "no $pelomar: build the target Pelomar first" >&2; exit 2; }
have_rsync=1; command -v rsync >/dev/null || have_rsync=0
have_time=1; [ -x /usr/bin/time ] || have_time=0

mkdir -p "$scratch"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/share" XDG_CONFIG_HOME="$scratch/home/config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"

load() { cut -d' ' -f1-3 /proc/loadavg; }
now() { date +%s.%N; }

# ---- trees ---------------------------------------------------------------------------------------------

# Tree A: the same scheme as bench_backup.cpp (20 x 10 folders x 100 files; 80 % 0.5-8.5 KB, 19 % 8-40 KB,
# 1 % 0.4-1 MB; contents are slices of one pseudo-random block; fixed times).
# Tree B: 100,000 files of 0-2 KB, 8 files per folder, folders 6 levels deep (branching 5 x 5 x 5 x 5 x 4 x 10).
make_trees() {
    python3 - "$scratch" <<'EOF'
import os, sys
scratch = sys.argv[1]
BLOCK = 4 << 20
def block():
    x = 42
    out = bytearray(BLOCK)
    mask = (1 << 64) - 1
    for k in range(0, BLOCK, 8):
        x ^= (x << 13) & mask
        x ^= x >> 7
        x ^= (x << 17) & mask
        out[k:k + 8] = x.to_bytes(8, "little")
    return bytes(out)

def size_a(i):
    r = (i * 2654435761) % 100
    if r < 80:
        return 512 + (i * 7919) % 8192
    if r < 99:
        return 8192 + (i * 104729) % 32768
    return 400000 + (i * 15485863) % 600000

def write(path, data, t):
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (t, t))

def tree_a(root, n, pattern):
    marker = os.path.join(root, ".complete-%d" % n)
    if os.path.exists(marker):
        return
    ext = ["dat", "txt", "jpg", "doc"]
    for i in range(n):
        d = os.path.join(root, "d%02d" % (i // 1000), "s%02d" % ((i // 100) % 10))
        if i % 100 == 0:
            os.makedirs(d, exist_ok=True)
        size = size_a(i)
        off = (i * 4099) % (BLOCK - size)
        write(os.path.join(d, "f%06d.%s" % (i, ext[i % 4])), pattern[off:off + size], 1700000000 + i)
    open(marker, "w").close()

def tree_b(root, n, pattern):
    marker = os.path.join(root, ".complete-%d" % n)
    if os.path.exists(marker):
        return
    per = 8
    for i in range(n):
        leaf = i // per
        parts = []
        for b in (10, 4, 5, 5, 5, 5):
            parts.append("l%d" % (leaf % b))
            leaf //= b
        d = os.path.join(root, *reversed(parts))
        if i % per == 0:
            os.makedirs(d, exist_ok=True)
        size = (i * 7919) % 2049
        off = (i * 4099) % (BLOCK - size)
        write(os.path.join(d, "k%06d.txt" % i), pattern[off:off + size], 1700000000 + i)
    open(marker, "w").close()

pattern = block()
tree_a(os.path.join(scratch, "treeA"), 20000, pattern)
tree_b(os.path.join(scratch, "treeB"), 100000, pattern)
EOF
}

# 1,000,000 empty files, 1,000 per folder, in 100 x 10 folders.
make_million() {
    python3 - "$scratch/million" <<'EOF'
import os, sys
root = sys.argv[1]
marker = os.path.join(root, ".complete")
if not os.path.exists(marker):
    for a in range(100):
        for b in range(10):
            d = os.path.join(root, "m%03d" % a, "n%02d" % b)
            os.makedirs(d, exist_ok=True)
            base = (a * 10 + b) * 1000
            for i in range(1000):
                os.close(os.open(os.path.join(d, "e%07d" % (base + i)), os.O_WRONLY | os.O_CREAT, 0o644))
    open(marker, "w").close()
EOF
}

# ---- runs ----------------------------------------------------------------------------------------------

# The job file of "Pelomar --sichern": the tree as the one folder, the backup folder with a trailing "/".
write_job() { # job src backup
    printf '[Tam_Main]\ned_ZielDir=%s/\nme_Dir_0=%s\n' "$3" "$2" >"$1"
}

# Times a command (stdout to /dev/null); prints the seconds.
timed() {
    local t0 t1
    t0=$(now)
    "$@" >/dev/null
    t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

median() { # values...
    printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {if (NR%2) printf "%.3f", a[(NR+1)/2]; else printf "%.3f", (a[NR/2]+a[NR/2+1])/2}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Touches every 100th file (1 %) with the current time.
touch_one_percent() { find "$1" -type f ! -name '.complete*' | sort | awk 'NR % 100 == 1' | xargs -d '\n' touch; }

declare -A R # result[tree,case,tool] = median seconds
declare -A L # load average when the case was measured

measure_tree() { # name
    local name="$1" src="$scratch/$1"
    local pb="$scratch/$name-pelomar" cb="$scratch/$name-cp" rb="$scratch/$name-rsync" job="$scratch/$name.ini"
    write_job "$job" "$src" "$pb"
    local first_p=() first_p1=() first_c=() first_cs=() first_r=() same_p=() same_c=() same_r=() touch_p=() touch_c=() touch_r=() fnd=()
    for ((r = 1; r <= reps; r++)); do
        if ((r <= first_reps)); then
        rm -rf "$pb" "$cb" "$rb"; mkdir -p "$pb"; sync
        # The backup folder of Pelomar holds the source's absolute path below it.
        # Several copies at once and one after the other, in turns first: the first run after the
        # deletion of the old backups pays for some of it.
        if ((r % 2)); then
            first_p+=("$(timed "$pelomar" --sichern --einstellungen "$job")"); sync
            rm -rf "$pb"; mkdir -p "$pb"; sync
            first_p1+=("$(timed "$pelomar" --sichern --nacheinander --einstellungen "$job")"); sync
        else
            first_p1+=("$(timed "$pelomar" --sichern --nacheinander --einstellungen "$job")"); sync
            rm -rf "$pb"; mkdir -p "$pb"; sync
            first_p+=("$(timed "$pelomar" --sichern --einstellungen "$job")"); sync
        fi
        first_c+=("$(timed cp -a "$src" "$cb")"); sync
        rm -rf "$cb"; sync
        first_cs+=("$(timed sh -c 'cp -a "$1" "$2" && sync' sh "$src" "$cb")")
        if [ $have_rsync = 1 ]; then first_r+=("$(timed rsync -a "$src/" "$rb/")"); sync; else first_r+=(-); fi
        fi
        same_p+=("$(timed "$pelomar" --sichern --einstellungen "$job")")
        same_c+=("$(timed cp -au "$src/." "$cb/")")
        if [ $have_rsync = 1 ]; then same_r+=("$(timed rsync -a --update "$src/" "$rb/")"); else same_r+=(-); fi
        fnd+=("$(timed find "$src" "$pb" -type f -printf '%T@\n')")
        echo "  $name rep $r: first ${first_p[-1]} (one after the other ${first_p1[-1]}) / ${first_c[-1]} / ${first_r[-1]}," \
            "unchanged ${same_p[-1]} / ${same_c[-1]} / ${same_r[-1]}, find ${fnd[-1]}  [load $(load)]" >&2
    done
    L[$name,first]="$(load)"
    for ((r = 1; r <= reps; r++)); do
        touch_one_percent "$src"; sync
        touch_p+=("$(timed "$pelomar" --sichern --einstellungen "$job")")
        touch_c+=("$(timed cp -au "$src/." "$cb/")")
        if [ $have_rsync = 1 ]; then touch_r+=("$(timed rsync -a --update "$src/" "$rb/")"); else touch_r+=(-); fi
        echo "  $name touched rep $r: ${touch_p[-1]} / ${touch_c[-1]} / ${touch_r[-1]}  [load $(load)]" >&2
    done
    L[$name,touch]="$(load)"
    R[$name,first,p]=$(median "${first_p[@]}"); R[$name,first,c]=$(median "${first_c[@]}")
    R[$name,first,cs]=$(median "${first_cs[@]}"); R[$name,first,p1]=$(median "${first_p1[@]}")
    R[$name,same,p]=$(median "${same_p[@]}"); R[$name,same,c]=$(median "${same_c[@]}")
    R[$name,touch,p]=$(median "${touch_p[@]}"); R[$name,touch,c]=$(median "${touch_c[@]}")
    R[$name,find]=$(median "${fnd[@]}")
    if [ $have_rsync = 1 ]; then
        R[$name,first,r]=$(median "${first_r[@]}"); R[$name,same,r]=$(median "${same_r[@]}")
        R[$name,touch,r]=$(median "${touch_r[@]}")
    else
        R[$name,first,r]=-; R[$name,same,r]=-; R[$name,touch,r]=-
    fi
    [ $keep = 1 ] || rm -rf "$pb" "$cb" "$rb"
}

echo "making the trees in $scratch ..." >&2
make_trees
sizeA=$(du -sm "$scratch/treeA" | cut -f1); sizeB=$(du -sm "$scratch/treeB" | cut -f1)
measure_tree treeA
measure_tree treeB

mem="-"; mem_time="-"; mem_note=""
if [ $million = 1 ]; then
    if [ $have_time = 1 ]; then
        echo "making 1,000,000 empty files ..." >&2
        make_million
        mkdir -p "$scratch/million-backup"
        write_job "$scratch/million.ini" "$scratch/million" "$scratch/million-backup"
        /usr/bin/time -v -o "$scratch/million.time" "$pelomar" --vorschau --einstellungen "$scratch/million.ini" >/dev/null
        mem=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$scratch/million.time")
        mem_time=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$scratch/million.time")
        mem_note="load $(load)"
        [ $keep = 1 ] || rm -rf "$scratch/million" "$scratch/million-backup"
    else
        mem_note="skipped: /usr/bin/time missing (scripts/install-deps installs it)"
    fi
else
    mem_note="skipped (--skip-million)"
fi

# ---- the table -----------------------------------------------------------------------------------------

met() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == "-" || a == "-") print "-"; else print (a <= b ? "met" : "NOT met") }'; }
row() { # label tree case
    local p="${R[$2,$3,p]}" c="${R[$2,$3,c]}" r="${R[$2,$3,r]}"
    printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$p" "$c" "$r" "$(ratio "$p" "$c")" \
        "$( [ "$r" = - ] && echo - || ratio "$p" "$r")"
}
{
    echo "## backup_vs_tools.sh, $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo
    echo "Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), " \
        "$(free -g | awk '/Mem:/ {print $2}') GiB memory, kernel $(uname -r), trees on" \
        "$(df -T "$scratch" | awk 'NR==2 {print $2}') ($(df -T "$scratch" | awk 'NR==2 {print $1}'))." \
        "Warm cache: the page cache is not dropped; every run reads trees that were just written or read." \
        "Medians of $reps runs ($first_reps for the first backups), wall-clock seconds; Pelomar is \`Pelomar --sichern\` (no window)."
    echo
    echo "Tree A: 20,000 files, ${sizeA} MB. Tree B: 100,000 files of 0-2 KB, 6 folder levels, ${sizeB} MB."
    [ $have_rsync = 1 ] || echo "rsync is not installed: its column is empty (scripts/install-deps installs it)."
    echo
    echo "| run | Pelomar | cp | rsync | Pelomar / cp | Pelomar / rsync |"
    echo "| --- | ---: | ---: | ---: | ---: | ---: |"
    row "A first backup (cp -a, rsync -a)" treeA first
    row "A unchanged (cp -au, rsync -a --update)" treeA same
    row "A 1 % touched (cp -au, rsync -a --update)" treeA touch
    row "B first backup (cp -a, rsync -a)" treeB first
    row "B unchanged (cp -au, rsync -a --update)" treeB same
    row "B 1 % touched (cp -au, rsync -a --update)" treeB touch
    echo
    echo "First backups against \`cp -a && sync\` (the same guarantee as Pelomar's flush at the end):" \
        "A ${R[treeA,first,p]} s vs ${R[treeA,first,cs]} s ($(ratio "${R[treeA,first,p]}" "${R[treeA,first,cs]}")x)," \
        "B ${R[treeB,first,p]} s vs ${R[treeB,first,cs]} s ($(ratio "${R[treeB,first,p]}" "${R[treeB,first,cs]}")x)."
    echo
    echo "One file after the other (\`--nacheinander\`), first backups: A ${R[treeA,first,p1]} s" \
        "($(ratio "${R[treeA,first,p]}" "${R[treeA,first,p1]}")x of it with $(nproc) cores), B ${R[treeB,first,p1]} s" \
        "($(ratio "${R[treeB,first,p]}" "${R[treeB,first,p1]}")x)."
    echo
    echo "find baseline (\`find SRC BACKUP -type f -printf '%T@\\n'\`): A ${R[treeA,find]} s," \
        "B ${R[treeB,find]} s; Pelomar unchanged / find: A $(ratio "${R[treeA,same,p]}" "${R[treeA,find]}")x," \
        "B $(ratio "${R[treeB,same,p]}" "${R[treeB,find]}")x."
    echo
    echo "Peak memory of \`Pelomar --vorschau\` listing 1,000,000 empty files: ${mem} MB" \
        "(maximum resident set size; wall ${mem_time}; ${mem_note})."
    echo
    echo "Load average (1/5/15 min) after the first/unchanged runs: A ${L[treeA,first]}, B ${L[treeB,first]};" \
        "after the touched runs: A ${L[treeA,touch]}, B ${L[treeB,touch]}."
    echo
    echo "Targets:"
    for t in A B; do
        local_first="${R[tree$t,first,p]}"
        echo "- $t first backup <= 0.8x cp -a: $(ratio "$local_first" "${R[tree$t,first,c]}")x" \
            "$(met "$(ratio "$local_first" "${R[tree$t,first,c]}")" 0.8);" \
            "<= 0.9x cp -a && sync: $(ratio "$local_first" "${R[tree$t,first,cs]}")x" \
            "$(met "$(ratio "$local_first" "${R[tree$t,first,cs]}")" 0.9)"
    done
    echo "- unchanged run of tree B <= 1.2x find: $(ratio "${R[treeB,same,p]}" "${R[treeB,find]}")x" \
        "$(met "$(ratio "${R[treeB,same,p]}" "${R[treeB,find]}")" 1.2)"
    echo "- unchanged run of 100,000 files faster than rsync -a --update: ${R[treeB,same,p]} s vs" \
        "${R[treeB,same,r]} s, $(met "$(ratio "${R[treeB,same,p]}" "${R[treeB,same,r]}")" 1.0)"
    echo "- preview of 1,000,000 files under 400 MB: ${mem} MB $( [ "$mem" = - ] && echo - || met "$mem" 400)"
} >"$scratch/table.md"
cat "$scratch/table.md"
if [ -n "$results" ]; then
    { [ -f "$results" ] && cat "$results" && echo; cat "$scratch/table.md"; } >"$scratch/results.new"
    mv "$scratch/results.new" "$results"
fi
[ $keep = 1 ] || rm -rf "$scratch"
