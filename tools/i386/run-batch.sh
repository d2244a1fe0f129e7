#!/bin/bash
# Runs in the i386 root file system (the guest or the chroot): each line
# "<name> <command>" of /run/control/batch, in order, with bash; the
# command's output goes to /run/control/<name>.out and its exit status to
# /run/control/<name>.rc. A line that is blank or starts with # is skipped.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
unset DISPLAY
control=/run/control
ip link set lo up 2>/dev/null
while IFS= read -r line; do
  case "$line" in '' | '#'*) continue ;; esac
  name=${line%% *}
  command=${line#* }
  started=$(date +%s)
  (cd / && exec bash -c "$command") >"$control/$name.out" 2>&1 </dev/null
  status=$?
  seconds=$(($(date +%s) - started))
  echo "$seconds" >"$control/$name.seconds"
  echo "$status" >"$control/$name.rc"
  echo "i386: $name: exit $status in $seconds s"
done <"$control/batch"
