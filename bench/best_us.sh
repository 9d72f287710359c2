# Sourced by the timing scripts. best_us FILE COMMAND...: the best wall time
# in microseconds of running COMMAND $runs times, with FILE (the command's
# output) removed before every run. Bash's own clock, so that no process of
# the measuring counts.
best_us() {
    local output=$1 best=0 start end us
    shift
    for ((i = 0; i < runs; i++)); do
        rm -f "$output"
        start=${EPOCHREALTIME/[.,]/}
        "$@" >/dev/null
        end=${EPOCHREALTIME/[.,]/}
        us=$((end - start))
        ((best == 0 || us < best)) && best=$us
    done
    echo "$best"
}
