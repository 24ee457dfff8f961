#!/usr/bin/env bash
# The bare-number check over a copy of the sources: the tree as it is passes; each planted bare code number fails
# it, naming the file and line; numbers in comments and strings do not.
set -euo pipefail
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
check="$top/tools/check_named_codes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$top/src" "$work/src"
failures=0

if ! bash "$check" "$work/src" >"$work/out" 2>&1; then
  echo "FAIL: the sources as they are do not pass:"; cat "$work/out"; failures=$((failures + 1))
fi

# file | planted lines (\n between lines) | what the report must name
cases=(
  "units/device_commands.cpp|void plantedA() { aciSendEvent(10); }|units/device_commands.cpp:"
  "interface/aci_input.cpp|void plantedB(actIntDispatcher* d) { d->send_event(21, 0, nullptr); }|send_event(21"
  "units/unit_doors.cpp|void plantedC() { doorCalls.interfaceEvent( 11 ); }|interfaceEvent(11"
  "world/horde_nest.cpp|void plantedD(int k) { ektCheckTabuTasks(k == 2 ? 11 : 0, 1, 0, 0); }|ektCheckTabuTasks(k == 2 ? 11 : 0"
  "units/camera.cpp|int plantedE() {\n    return iscreen_option_value(\n        44);\n}|units/camera.cpp:"
  "interface/acs_menu.cpp|void plantedF() { iscreen_game_command(5, 0); }|iscreen_game_command(5"
  "game/net/net_routing.cpp|int plantedG(unsigned r) { switch (r) { case 0x90000u: return 1; } return 0; }|case 0x90000u:"
  "units/tovrel_unit.cpp|bool plantedH(int code) { return code == 8; }|code == 8"
  "menus/iscreen_load_keywords.cpp|bool plantedI(int code) { return code == 93; }|code == 93"
  "interface/aci_event_handlers.cpp|void plantedJ(int* t) { t[26] = 0; }|t[26]"
  "universe/ekt_tabu_tasks.cpp|void plantedK() { ektCheckTabuTasks((16), 0, 0, 0); }|ektCheckTabuTasks((16)"
  "interface/aci_cargo.cpp|void plantedL(StuffObject* o) { aciGame.playerItemEvent(4, o, 0); }|playerItemEvent(4"
  "world/glory_place.cpp|void plantedM() { net_stat_event(3); }|net_stat_event(3"
  "menus/iscreen_load.cpp|int plantedN(int c) { switch (c) { case 18: return 1; } return 0; }|case 18:"
  "interface/aci_ml_quant.cpp|void plantedO() { aciGame.dialogueEvent(41); }|dialogueEvent(41"
  # A number written another way: a sum of numbers, a cast of a number, a named code moved by a number.
  "units/camera.cpp|void plantedP() { aciSendEvent(13 + 0); }|aciSendEvent(13 + 0"
  "units/camera.cpp|void plantedQ() { aciSendEvent(static_cast<int>(13)); }|aciSendEvent(static_cast<int>(13)"
  "units/camera.cpp|void plantedR() { aciSendEvent(aciEventCode(13)); }|aciSendEvent(aciEventCode(13)"
  "units/camera.cpp|void plantedS() { aciSendEvent(ACI_EVENT_HIDE_TEXT_PANEL + 1); }|aciSendEvent(ACI_EVENT_HIDE_TEXT_PANEL + 1"
  "units/unit_doors.cpp|void plantedT() { aciSendEvent(static_cast<aciEventCode>(10), nullptr); }|aciSendEvent(static_cast<aciEventCode>(10)"
  "world/horde_nest.cpp|void plantedU() { ektCheckTabuTasks((ektTaskEvent)2, 1, 0, 0); }|ektCheckTabuTasks((ektTaskEvent)2"
  "world/land_slide.cpp|void plantedX() { soundPlay(static_cast<SoundID>(44), 0, 0); }|soundPlay(static_cast<SoundID>(44)"
  "menus/iscreen_options.cpp|int plantedV() { return iscreen_option_value(1 + OPTION_SND_VOLUME); }|iscreen_option_value(1 + OPTION_SND_VOLUME"
  # The network game type compared with a number or switched on with numbered cases.
  "units/compas.cpp|bool plantedGA() { return net_game_params.gameType == 1; }|gameType == 1"
  "universe/ekt_setup.cpp|bool plantedGB() { return ektNetGameType!=5; }|ektNetGameType!=5"
  "menus/iscreen_multiplayer.cpp|int plantedGC() {\n    switch (iscreen_game_type) {\n    case 4: return 1;\n    }\n    return 0;\n}|case 4:"
  # An item's kind code compared, switched on or looked up with a number.
  "world/stuff_object.cpp|bool plantedIA(const StuffObject* s) { return s->itemCode == 25; }|itemCode == 25"
  "units/unit_cargo.cpp|int plantedIB(const StuffObject& s) { switch (s.itemCode) { case 37: return 1; } return 0; }|case 37:"
  "units/unit_destroy.cpp|bool plantedIC(const TovrelUnit& u) { return u.find_item(40) != nullptr; }|find_item(40"
  # An on-screen message id as a number, also as a number with an offset.
  "units/player_items.cpp|void plantedMA() { aiMessageQueue.post(44, 0, 255, 0); }|aiMessageQueue.post(44"
  "world/items_world.cpp|void plantedMB(int k) { aiMessageQueue . post(38 + k, 0, 255, 0); }|post(38 + k"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file planted expected <<<"$c"
  cp "$work/src/$file" "$work/saved"
  printf '%b\n' "$planted" >>"$work/src/$file"
  if bash "$check" "$work/src" >"$work/out" 2>&1; then
    echo "FAIL: a bare number planted in $file passes the check"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: the report of a bare number planted in $file does not name \"$expected\":"; cat "$work/out"
    failures=$((failures + 1))
  fi
  cp "$work/saved" "$work/src/$file"
done

# A line marked "not a code" is let through.
cp "$work/src/menus/iscreen_load.cpp" "$work/saved"
printf '%s\n' 'int plantedY(int c) { switch (c) { case 3: return 1; } return 0; }  // the reply kinds: not a code' \
  >>"$work/src/menus/iscreen_load.cpp"
if ! bash "$check" "$work/src" >"$work/out" 2>&1; then
  echo "FAIL: a line marked \"not a code\" is refused:"; cat "$work/out"; failures=$((failures + 1))
fi
cp "$work/saved" "$work/src/menus/iscreen_load.cpp"

# A code computed from data or from a variable is not a number written another way.
cp "$work/src/units/camera.cpp" "$work/saved"
printf '%s\n' 'void plantedW(int a, aciButton* b) { aciSendEvent(static_cast<aciEventCode>(a + 16));' \
  '  aciSendEvent(static_cast<aciEventCode>(b->eventCode), nullptr, 0); aciSendEvent(codeOf(13)); }' \
  >>"$work/src/units/camera.cpp"
if ! bash "$check" "$work/src" >"$work/out" 2>&1; then
  echo "FAIL: a code from data or a variable is refused:"; cat "$work/out"; failures=$((failures + 1))
fi
cp "$work/saved" "$work/src/units/camera.cpp"

# Comments and texts may hold numbers.
printf '%s\n' '// aciSendEvent(12) was the old way' '/* iscreen_option_value(44) */' \
  'const char* plantedZ = "ektCheckTabuTasks(3, 1, 0, 0)";' >>"$work/src/units/camera.cpp"
if ! bash "$check" "$work/src" >"$work/out" 2>&1; then
  echo "FAIL: numbers in comments and strings are refused:"; cat "$work/out"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the bare-number check passes the sources and refuses ${#cases[@]} planted numbers"
