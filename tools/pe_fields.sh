# Fields of a PE file read straight from its bytes, for the scripts that
# check and measure the Windows executables. Sourced, not run.

# u16 FILE OFFSET, u32 FILE OFFSET: the little-endian number there.
u16() { od -An -v -tu2 --endian=little -j "$2" -N 2 "$1" | tr -d ' '; }
u32() { od -An -v -tu4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '; }

# The .rsrc section's size in the file (SizeOfRawData), from the section
# table of the PE header; 0 when there is none. (objdump -h shows the size
# in memory instead, which is smaller by the file alignment's padding.)
rsrc_bytes() {
  local exe=$1 pe sections table i at name
  pe=$(u32 "$exe" 60)
  sections=$(u16 "$exe" $((pe + 6)))
  table=$((pe + 24 + $(u16 "$exe" $((pe + 20)))))
  for ((i = 0; i < sections; i++)); do
    at=$((table + 40 * i))
    name=$(dd if="$exe" bs=1 skip="$at" count=8 status=none | tr -d '\0')
    if [ "$name" = .rsrc ]; then
      u32 "$exe" $((at + 16))
      return
    fi
  done
  echo 0
}
