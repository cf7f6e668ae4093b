#!/usr/bin/env bash
# Installs what is needed, builds, and starts the system on its embedded default: the counter
# client, which starts the member server beside it (SQLite demo shop in build/bin/data/).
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
exec "$BIN/VarnelSoft_Member_Client"
