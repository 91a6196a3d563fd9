#!/usr/bin/env bash
# The service's load figures beside Redis sorted-set operations on this machine, the anchor for a
# ranking write plus read. Loopback only, bounded in requests and time.
#   bench/service/load_test.sh [build folder]
set -euo pipefail
build="${1:-build}"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
folder=$(mktemp -d)
redis-server --bind 127.0.0.1 --port "$port" --save "" --appendonly no --dir "$folder" \
  --daemonize no >"$folder/redis.log" 2>&1 &
redis=$!
trap 'kill $redis 2>/dev/null; wait $redis 2>/dev/null; rm -rf "$folder"' EXIT
for _ in $(seq 50); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.1; done
echo "redis-benchmark -c 50 -n 200000 (ZADD, ZREVRANK of a 100000-member set):"
last_line() { tr '\r' '\n' | grep 'requests per second' | tail -1; }
redis-benchmark -h 127.0.0.1 -p "$port" -c 50 -n 200000 -r 100000 -q -t zadd | last_line
redis-benchmark -h 127.0.0.1 -p "$port" -c 50 -n 200000 -r 100000 -q \
  zrevrank myzset element:__rand_int__ | last_line
"$build/bench/service/load_bench" --clients 50 --seconds 10 --max-requests 300000
