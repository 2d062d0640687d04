#!/usr/bin/env bash
# Builds the flow statistics benchmark in Release, starts a throwaway MariaDB server (as scripts/test
# does), and runs the benchmark against it. Arguments go to the benchmark (the number of runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup"

build="${PC_BENCH_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPC_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target flow_stats_bench

source "$root/scripts/db-server"
work=$(mktemp -d)
cleanup() {
    db_server_stop
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port=$(free_port)
db_server_start "$work/data" "$port"
password=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
db_create_console_account console "$password"
db_root --default-character-set=utf8mb4 qinfutong <"$root/db/schema.sql"

export PC_TEST_DB_HOST=127.0.0.1 PC_TEST_DB_PORT="$port" PC_TEST_DB_USER=console PC_TEST_DB_PASSWORD="$password"
"$build/bench/flow_stats_bench" "$@"
