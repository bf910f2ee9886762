#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster on loopback for the ODBC tests. Sourced by scripts/test.sh,
# which calls start_test_postgres before ctest and stop_test_postgres at exit. Run it directly
# (scripts/test-postgres.sh) to start a server and print what a manual ctest run needs.
#
# Exports while the server runs: ODBCSYSINI, ODBCINI (a private driver and data source list),
# TSF_TEST_ODBC_DSN (the data source name), TSF_TEST_ODBC_CONNECTION (the same database as a
# connection string), TSF_TEST_PG_PORT. With CI=true a server that cannot start is a failure;
# elsewhere the PostgreSQL tests skip with a message.

TSF_PG_BIN="${TSF_PG_BIN:-/usr/lib/postgresql/15/bin}"
TSF_PG_ODBC_DRIVER="${TSF_PG_ODBC_DRIVER:-/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so}"

_tsf_pg_fail() {
  echo "test-postgres: $*" >&2
  if [ "${CI:-}" = "true" ]; then
    echo "test-postgres: CI needs the PostgreSQL server; failing" >&2
    return 1
  fi
  echo "test-postgres: the PostgreSQL tests will skip" >&2
  return 0
}

# Runs a command as the cluster's owner: root hands the cluster to an unprivileged user,
# because the server refuses to run as root.
_tsf_pg_as_owner() {
  if [ -n "${_TSF_PG_OWNER:-}" ]; then
    runuser -u "$_TSF_PG_OWNER" -- "$@"
  else
    "$@"
  fi
}

_tsf_pg_port_free() {
  # Nothing answers on the port: the connect attempt fails.
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_test_postgres() {
  if [ -n "${TSF_PG_BASE:-}" ]; then return 0; fi
  [ -x "$TSF_PG_BIN/initdb" ] || { _tsf_pg_fail "no PostgreSQL 15 in $TSF_PG_BIN"; return; }
  [ -r "$TSF_PG_ODBC_DRIVER" ] || { _tsf_pg_fail "no psqlODBC driver at $TSF_PG_ODBC_DRIVER"; return; }

  local base
  base="$(mktemp -d "${TMPDIR:-/tmp}/tsf-pg.XXXXXX")" || { _tsf_pg_fail "cannot make a folder"; return; }
  chmod 711 "$base"
  mkdir -m 700 "$base/odbc"
  mkdir -m 700 "$base/pg"
  _TSF_PG_OWNER=""
  if [ "$(id -u)" -eq 0 ]; then
    if id postgres >/dev/null 2>&1; then _TSF_PG_OWNER=postgres; else _TSF_PG_OWNER=nobody; fi
    chown "$_TSF_PG_OWNER" "$base/pg"
  fi

  # A fresh random password for the loopback login; the socket folder is private to the owner.
  local password
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  (umask 077 && printf '%s\n' "$password" >"$base/pg/pwfile")
  [ -z "$_TSF_PG_OWNER" ] || chown "$_TSF_PG_OWNER" "$base/pg/pwfile"

  local port=""
  local p
  for p in $(shuf -i 20000-60000 -n 40); do
    if _tsf_pg_port_free "$p"; then port="$p"; break; fi
  done
  [ -n "$port" ] || { rm -rf "$base"; _tsf_pg_fail "no free port"; return; }

  if ! _tsf_pg_as_owner "$TSF_PG_BIN/initdb" -D "$base/pg/data" -U tsf --pwfile="$base/pg/pwfile" \
      --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
      >"$base/initdb.log" 2>&1; then
    cat "$base/initdb.log" >&2
    rm -rf "$base"
    _tsf_pg_fail "initdb failed"
    return
  fi
  rm -f "$base/pg/pwfile"
  if ! _tsf_pg_as_owner "$TSF_PG_BIN/pg_ctl" -D "$base/pg/data" -l "$base/pg/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $base/pg -c fsync=off" start >/dev/null; then
    cat "$base/pg/server.log" >&2 2>/dev/null
    rm -rf "$base"
    _tsf_pg_fail "the server did not start"
    return
  fi
  if ! _tsf_pg_as_owner "$TSF_PG_BIN/createdb" -h "$base/pg" -p "$port" -U tsf tsf; then
    _tsf_pg_as_owner "$TSF_PG_BIN/pg_ctl" -D "$base/pg/data" -m immediate stop >/dev/null 2>&1
    rm -rf "$base"
    _tsf_pg_fail "createdb failed"
    return
  fi

  cat >"$base/odbc/odbcinst.ini" <<EOF
[TsfPostgreSQL]
Description=PostgreSQL Unicode for the Tessaform tests
Driver=$TSF_PG_ODBC_DRIVER
EOF
  # BoolsAsChar=0: booleans come as SQL bits, not as the driver's default "1"/"0" text.
  (umask 077 && cat >"$base/odbc/odbc.ini" <<EOF
[tsf_test]
Driver=TsfPostgreSQL
Servername=127.0.0.1
Port=$port
Database=tsf
Username=tsf
Password=$password
BoolsAsChar=0
EOF
  )
  export TSF_PG_BASE="$base"
  export ODBCSYSINI="$base/odbc"
  export ODBCINI="$base/odbc/odbc.ini"
  export TSF_TEST_ODBC_DSN=tsf_test
  export TSF_TEST_ODBC_CONNECTION="DRIVER={TsfPostgreSQL};SERVER=127.0.0.1;PORT=$port;DATABASE=tsf;UID=tsf;PWD=$password"
  export TSF_TEST_PG_PORT="$port"
  echo "test-postgres: PostgreSQL on 127.0.0.1:$port, data source $TSF_TEST_ODBC_DSN" >&2
}

stop_test_postgres() {
  [ -n "${TSF_PG_BASE:-}" ] || return 0
  _tsf_pg_as_owner "$TSF_PG_BIN/pg_ctl" -D "$TSF_PG_BASE/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$TSF_PG_BASE"
  unset TSF_PG_BASE ODBCSYSINI ODBCINI TSF_TEST_ODBC_DSN TSF_TEST_ODBC_CONNECTION TSF_TEST_PG_PORT
}

# Run directly: start a server, print the variables a manual test run needs, stop on Enter.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  start_test_postgres
  if [ -z "${TSF_PG_BASE:-}" ]; then exit 1; fi
  trap stop_test_postgres EXIT
  trap 'exit 0' INT TERM
  echo "export ODBCSYSINI='$ODBCSYSINI' ODBCINI='$ODBCINI' TSF_TEST_ODBC_DSN='$TSF_TEST_ODBC_DSN'"
  echo "export TSF_TEST_ODBC_CONNECTION='$TSF_TEST_ODBC_CONNECTION'"
  echo "Press Enter to stop the server."
  if ! read -r _; then sleep infinity & wait $!; fi
fi
