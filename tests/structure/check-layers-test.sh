#!/usr/bin/env bash
# scripts/check-layers on small trees: each case lays out files over four layers and the
# folders on top, and says whether the check passes and which line it must name.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fails=0
# case NAME EXPECT(pass|fail) NAMED-TEXT FILE=CONTENT...
case_() {
  local name=$1 expect=$2 named=$3
  shift 3
  local tree=$work/$name
  mkdir -p "$tree"
  printf '%s\n' 'add_subdirectory(platform/base)' 'add_subdirectory(platform/kit)' \
    'add_subdirectory(core)' 'add_subdirectory(shell)' 'add_subdirectory(tools/x)' \
    'add_subdirectory(app)' >"$tree/CMakeLists.txt"
  mkdir -p "$tree"/platform/base "$tree"/platform/kit "$tree"/core "$tree"/shell "$tree"/tools/x "$tree"/app
  local spec
  for spec in "$@"; do
    mkdir -p "$(dirname "$tree/${spec%%=*}")"
    printf '%s\n' "${spec#*=}" >"$tree/${spec%%=*}"
  done
  local out rc=0
  out=$(bash "$check" "$tree" 2>&1) || rc=$?
  local got=pass
  ((rc == 0)) || got=fail
  if [[ $got != "$expect" ]] || [[ -n $named && $out != *"$named"* ]]; then
    echo "FAIL $name: expected $expect naming '$named', got $got:"
    echo "$out" | sed 's/^/    /'
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

case_ down pass "" 'shell/A.h=#include "core/B.h"' 'core/B.h=#include "platform/kit/K.h"'
case_ same_layer pass "" 'core/sub/A.cpp=#include "core/B.h"'
case_ up fail 'core/A.cpp:2: core includes shell/B.h' 'core/A.cpp=// x
#include "shell/B.h"'
case_ up_inside_platform fail 'platform/base/A.h:1: platform/base includes platform/kit/K.h' \
  'platform/base/A.h=#include "platform/kit/K.h"'
case_ tools_on_top pass "" 'tools/x/main.cpp=#include "shell/B.h"' 'app/main.cpp=#include "shell/B.h"'
case_ angle_brackets fail 'core/A.h:1: core includes shell/B.h' 'core/A.h=#include <shell/B.h>'
case_ system_header pass "" 'core/A.h=#include <QString>' 'shell/B.h=#include <memory>'
case_ link_up fail 'core/CMakeLists.txt: core links duv_shell' \
  'core/CMakeLists.txt=duv_library(duv_core DEPS duv_platform_kit
  duv_shell)'
case_ link_down pass "" 'shell/CMakeLists.txt=duv_library(duv_shell DEPS duv_core duv_platform_base)'
# A layer's file includes nothing from above the layers either.
for top in app/Main.h tools/x/X.h tests/support/T.h; do
  case_ "includes_${top%%/*}" fail "core/A.cpp:1: core includes $top (${top%%/*}, above the layers)" \
    "core/A.cpp=#include \"$top\""
done
# Every call that links counts, not only duv_library's DEPS: a plain
# target_link_libraries, a module's DEPS; a commented-out one does not.
case_ link_up_plain fail 'core/CMakeLists.txt: core links duv_shell (shell, a higher layer)' \
  'core/CMakeLists.txt=add_library(duv_core STATIC A.cpp)
target_link_libraries(duv_core PRIVATE Qt6::Core
  duv_shell)'
case_ link_down_plain pass "" 'shell/CMakeLists.txt=add_library(duv_shell STATIC A.cpp)
target_link_libraries(duv_shell PUBLIC duv_core Qt6::Core)'
case_ module_links_up fail 'platform/base/CMakeLists.txt: platform/base links duv_platform_kit' \
  'platform/base/CMakeLists.txt=duv_module(duv-x X.cpp DEPS duv_platform_kit)'
case_ link_commented_out pass "" 'core/CMakeLists.txt=duv_library(duv_core DEPS duv_platform_kit)
# target_link_libraries(duv_core PRIVATE duv_shell) waits for the shell to move down'
# A target is of the folder whose CMakeLists.txt makes it, whatever its name.
case_ link_up_by_other_name fail 'platform/base/CMakeLists.txt: platform/base links duv_kit_extra (platform/kit' \
  'platform/kit/CMakeLists.txt=add_library(duv_kit_extra STATIC E.cpp)' \
  'platform/base/CMakeLists.txt=target_link_libraries(duv_platform_base PUBLIC duv_kit_extra)'
case_ link_to_top fail 'core/CMakeLists.txt: core links duv_x_support (tools/x, above the layers)' \
  'tools/x/CMakeLists.txt=add_library(duv_x_support STATIC S.cpp)' \
  'core/CMakeLists.txt=target_link_libraries(duv_core PRIVATE duv_x_support)'

((fails == 0)) || { echo "$fails case(s) failed"; exit 1; }
