#!/usr/bin/env bash
# Installs what is needed, builds, and starts the system on its embedded default: the counter
# client, which starts the member server beside it (SQLite demo shop in build/bin/data/), and the
# local SMS gateway simulator the demo shop sends its text messages to (nothing leaves this machine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BIN=build/bin
# First run: the client starts the local server itself and links to it on 127.0.0.1:8080.
if [ ! -f "$BIN/SysSetup.ini" ]; then
  printf '[user]\nserver_name=127.0.0.1\nserver_port=8080\nSoftVer=1\n' > "$BIN/SysSetup.ini"
fi
if [ ! -f "$BIN/VarnelSoft_Member_Server.ini" ]; then
  printf '[server]\nlisten=127.0.0.1\nport=8080\nbackend=sqlite\ndatabase=data/member.db\ndemo=1\n' \
    > "$BIN/VarnelSoft_Member_Server.ini"
fi
# The demo shop's SMS gateway: the simulator on 127.0.0.1:9902 (account demo / demo123), for both
# network choices of the SMS window.
SMS_PORT=9902
if ! grep -q '^\[SMS\]' "$BIN/SysSetup.ini"; then
  printf '\n[SMS]\nNet0=127.0.0.1:%s\nNet1=127.0.0.1:%s\nNet=127.0.0.1:%s\n' "$SMS_PORT" "$SMS_PORT" "$SMS_PORT" \
    >> "$BIN/SysSetup.ini"
fi
SIMULATOR_PID=
if ! (exec 3<>"/dev/tcp/127.0.0.1/$SMS_PORT") 2>/dev/null; then
  "$BIN/vs_sms_simulator" --port "$SMS_PORT" >/dev/null &
  SIMULATOR_PID=$!
  trap '[ -n "$SIMULATOR_PID" ] && kill "$SIMULATOR_PID" 2>/dev/null' EXIT
fi
"$BIN/VarnelSoft_Member_Client"
