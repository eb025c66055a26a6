#!/usr/bin/env bash
# bench/server_load.sh BUILD [sqlite|postgresql]: GET of a board of 100
# entries at rising request rates with hey (p50 and p99 of each rate), and
# the server's memory after the load. The board is filled with games played
# by the headless host on sessions of the server; the sessions are
# backdated (--test-backdate) so the games can be sent at once.
set -euo pipefail
build=$(cd "${1:?usage: bench/server_load.sh BUILD [sqlite|postgresql]}" && pwd)
db_kind=${2:-sqlite}
work=$(mktemp -d)
chmod 755 "$work"
trap 'kill $server 2>/dev/null || true; [ -n "${pgctl:-}" ] && $pgctl -D "$work/pg" -m immediate stop >/dev/null; rm -rf "$work"' EXIT

if [ "$db_kind" = postgresql ]; then
  bin=$(ls -d /usr/lib/postgresql/*/bin | tail -1)
  mkdir "$work/pg" && chown nobody:nogroup "$work/pg"
  as="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  $as "$bin/initdb" -D "$work/pg" -U kv --auth=trust >/dev/null
  pgctl="$as $bin/pg_ctl"
  $pgctl -D "$work/pg" -l "$work/pg/log" -w -o "-p $port -k $work/pg -c listen_addresses=127.0.0.1" start >/dev/null
  db="postgresql://kv@127.0.0.1:$port/postgres"
else
  db="$work/world.db"
fi

"$build/kveltrim-server" --db="$db" --listen=127.0.0.1:0 --test-backdate=86400 --rate=100000000 \
  > "$work/out" 2> "$work/log" &
server=$!
for _ in $(seq 100); do grep -q serving "$work/out" 2>/dev/null && break; sleep 0.1; done
url=$(grep -o 'http://[0-9.:]*/' "$work/out")

# A hundred games: fire every 20 frames, Esc at frame 6000, quit at 400 s.
{ echo "t2000 press SPACE"; echo "f6000 press ESC"
  for f in $(seq 10 20 8000); do echo "f$f down SPACE"; echo "f$((f+5)) up SPACE"; done
  echo "t400000 quit"; } > "$work/play.txt"
batch=()
for i in $(seq 100); do
  (
    s=$(curl -s -XPOST -H 'Content-Type: application/json' -d '{"mhz":33}' "${url}api/v1/sessions")
    seed=$(echo "$s" | python3 -c 'import json,sys; print(json.load(sys.stdin)["seed"])')
    token=$(echo "$s" | python3 -c 'import json,sys; print(json.load(sys.stdin)["session"])')
    "$build/kveltrim" --headless --seed="$seed" --script="$work/play.txt" --record="$work/$i.dem" 33 >/dev/null 2>&1 || true
    python3 -c 'import json,sys; print(json.dumps({"session":sys.argv[1],"initials":"BEN","demo":open(sys.argv[2]).read()}))' \
      "$token" "$work/$i.dem" > "$work/$i.json"
    curl -s -o /dev/null -XPOST -H 'Content-Type: application/json' --data-binary @"$work/$i.json" "${url}api/v1/scores"
  ) &
  batch+=($!)
  if [ ${#batch[@]} -eq 8 ]; then wait "${batch[@]}"; batch=(); fi
done
[ ${#batch[@]} -eq 0 ] || wait "${batch[@]}"
entries=$(curl -s "${url}api/v1/scores?mhz=33" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["entries"]))')
echo "$db_kind: a board of $entries entries; $(nproc) cores"
echo "rate (req/s) | achieved | p50 (ms) | p99 (ms)"
for rate in 500 1000 2000 5000 10000 20000; do
  # 50 connections, each asking rate/50 a second, for 10 seconds.
  hey -z 10s -c 50 -q $((rate / 50)) "${url}api/v1/scores?mhz=33&level=1&code=" > "$work/hey"
  achieved=$(awk '/Requests\/sec/ {print $2}' "$work/hey")
  p50=$(awk '/50% in/ {print $3 * 1000}' "$work/hey")
  p99=$(awk '/99% in/ {print $3 * 1000}' "$work/hey")
  echo "$rate | $achieved | $p50 | $p99"
done
echo "server memory: $(awk '/VmRSS|VmHWM/ {printf "%s %s kB  ", $1, $2}' /proc/$server/status)"
