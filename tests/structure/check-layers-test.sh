#!/usr/bin/env bash
# scripts/check-layers on small trees: each case lays out files over three layers and a
# tool, and says whether the check passes and which line it must name.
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

((fails == 0)) || { echo "$fails case(s) failed"; exit 1; }
