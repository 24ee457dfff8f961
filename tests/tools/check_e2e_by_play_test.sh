#!/usr/bin/env bash
# The check that the end-to-end runs arrange nothing by script, over a copy of the runs: the runs as they are pass;
# each planted set-up call fails it, naming the file and line; the same words in comments and texts do not; an
# exception of the list whose line is gone is reported.
set -euo pipefail
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
check="$top/tools/check_e2e_by_play.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$top/tests/e2e" "$work/e2e"
cp "$top/tools/e2e_setup_allowed.txt" "$work/allowed.txt"
failures=0

if ! bash "$check" "$work/e2e" "$work/allowed.txt" >"$work/out" 2>&1; then
  echo "FAIL: the runs as they are do not pass:"; cat "$work/out"; failures=$((failures + 1))
fi

# file | planted line | what the report must name
cases=(
  "full_game_test.cpp|void plantedA(TovrelUnit* u) { u->place(16, 10, 20, 0, 0, 2048, 0); }|full_game_test.cpp:"
  "sample_hypnotise_test.cpp|void plantedB(TovrelUnit* u) { itemsDispatcher.place_item(u->x, u->y, u->z, 3, 0, 0, u, 0); }|(place_item)"
  "sample_hypnotise_test.cpp|void plantedC(StuffObject* s) { player_item_event(4, s, 0); }|(player_item_event)"
  "full_game_test.cpp|void plantedD() { aciPutItem(12, -1, -1); }|(aciPutItem)"
  "full_game_test.cpp|void plantedE(ektActInt* r) { ektLink( aciGamerItems, r); }|(ektLink(aciGamerItems))"
  "sample_town_life_test.cpp|void plantedF() { GamerResult.words[3] = 7; }|a rating"
  "full_game_test.cpp|void plantedG() { aciCash += 5000; }|writes the cash"
  "full_game_test.cpp|void plantedH(TovrelUnit* u) { u->energy = u->maxEnergy; }|u->energy = u->maxEnergy"
  "full_game_test.cpp|void plantedI(TovrelUnit* u) { u->doorState += 1; }|writes a field"
  "full_game_test.cpp|void plantedJ(TovrelUnit* u) { u->V.y += 2.0; }|pushes a vehicle"
  "full_game_test.cpp|void plantedK(ektEscave* e) { e->tasksDone = 1; }|finished tasks"
  "sample_town_life_test.cpp|void plantedL() { Gamer->status = 3; }|record in the universe"
  "full_game_test.cpp|void plantedM() { debrisList.Close(); }|clears the world's debris"
  "full_game_test.cpp|void plantedO(TovrelUnit* u) { u->Damage(100, nullptr); }|(Damage, Touch)"
  "sample_hypnotise_test.cpp|void plantedP(StuffObject* s, TovrelUnit* u) { s->Touch(u); }|s->Touch(u)"
  "full_game_test.cpp|void plantedQ(TovrelUnit* r) { actionDispatcher.spyTarget = r; }|(spyTarget)"
  "sample_town_life_test.cpp|void plantedR() { LUCK = 100; }|luck or dominance"
  "sample_town_life_test.cpp|void plantedS() { DOMINANCE += 20; }|DOMINANCE += 20"
  "sample_town_life_test.cpp|void plantedT() { ++LuckBonus; }|++LuckBonus"
  "sample_town_talk_test.cpp|void plantedU() { aciML_Command(6); }|(aciML_Command and the like)"
  "sample_town_talk_test.cpp|void plantedV() { aciSendEventValue(ACI_EVENT_DEVICE_REQUEST_A, 2); }|aciSendEventValue"
  "full_game_test.cpp|void plantedW() { acsCommand(0, 0, 0, 0); }|acsCommand(0"
  "sample_town_scene_test.cpp|void plantedX() { aciML_SendEvent(16, 0, 0); }|aciML_SendEvent(16"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file planted expected <<<"$c"
  cp "$work/e2e/$file" "$work/saved"
  printf '%s\n' "$planted" >>"$work/e2e/$file"
  if bash "$check" "$work/e2e" "$work/allowed.txt" >"$work/out" 2>&1; then
    echo "FAIL: \"$planted\" planted in $file passes the check"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: the report of \"$planted\" does not name \"$expected\":"; cat "$work/out"; failures=$((failures + 1))
  fi
  cp "$work/saved" "$work/e2e/$file"
done

# An exception whose text holds a bar ("|=") excuses its own line only: another write of the same field in the same
# file is refused.
cp "$work/e2e/sample_devices_test.cpp" "$work/saved"
cp "$work/allowed.txt" "$work/allowed.saved"
printf '%s\n' 'void plantedN1(TovrelUnit* u) { u->Status |= 2; }' 'void plantedN2(TovrelUnit* u) { u->Status = 9; }' \
  >>"$work/e2e/sample_devices_test.cpp"
printf '%s\n' 'sample_devices_test.cpp | u->Status |= 2 | a planted exception' >>"$work/allowed.txt"
if bash "$check" "$work/e2e" "$work/allowed.txt" >"$work/out" 2>&1; then
  echo "FAIL: an exception holding a bar excuses another line of its field"; failures=$((failures + 1))
elif ! grep -qF -- "u->Status = 9" "$work/out" || grep -qF "plantedN1" "$work/out" ||
  grep -qF "matches no line any more" "$work/out"; then
  echo "FAIL: the report of the planted write beside an exception with a bar:"; cat "$work/out"; failures=$((failures + 1))
fi
cp "$work/saved" "$work/e2e/sample_devices_test.cpp"
cp "$work/allowed.saved" "$work/allowed.txt"

# Reading is not setting: comparisons and reads pass, and so do the words in comments and texts.
printf '%s\n' 'bool plantedY(TovrelUnit* u) { return u->energy == u->maxEnergy && aciCash == 3500; }' \
  'bool plantedY2(const TovrelUnit* r) { return LUCK == 15 && DOMINANCE >= 0 && actionDispatcher.spyTarget == r; }' \
  '// aciML_Command(6) and u->Damage(1, nullptr) were the old way' \
  '// u->place(16, 1, 2, 0, 0, 0, 0) was the old way' 'const char* plantedZ = "GamerResult.words[3] = 7";' \
  >>"$work/e2e/full_game_test.cpp"
if ! bash "$check" "$work/e2e" "$work/allowed.txt" >"$work/out" 2>&1; then
  echo "FAIL: reads, comments and texts are refused:"; cat "$work/out"; failures=$((failures + 1))
fi

# An exception whose line is gone is reported.
printf '%s\n' 'full_game_test.cpp | u->place(99 | a line that does not exist' >>"$work/allowed.txt"
if bash "$check" "$work/e2e" "$work/allowed.txt" >"$work/out" 2>&1 || ! grep -qF "matches no line any more" "$work/out"; then
  echo "FAIL: an exception without its line is not reported:"; cat "$work/out"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the check passes the runs and refuses $((${#cases[@]} + 1)) planted set-up calls"
