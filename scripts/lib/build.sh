# Configuring and building build/, shared by scripts/build, run and screens: source
# this file, then
#   duv_build ROOT BUILD [TARGET ...]   configures BUILD once, then builds TARGETs (all
#                                       when none are named)
# CI=true configures the lean build (no debug info, light optimisation) that a test
# run needs; otherwise RelWithDebInfo. Jobs: DUV_BUILD_JOBS, else the cores this
# process may run on (nproc honours taskset).
duv_build() {
  local root=$1 build=$2
  shift 2
  local jobs=${DUV_BUILD_JOBS:-$(nproc)}
  if [[ ! -f "$build/build.ninja" ]]; then
    local kind=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [[ ${CI:-} == true ]] && kind=(-DCMAKE_BUILD_TYPE=Release -DDUV_LEAN=ON)
    # A library's moc step runs as many mocs at once as the build has jobs, not one a
    # core of the machine (which oversubscribes a build held to fewer cores).
    cmake -S "$root" -B "$build" -G Ninja "${kind[@]}" -DCMAKE_AUTOGEN_PARALLEL="$jobs"
  fi
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build "$build" -j "$jobs" "${targets[@]}"
}
