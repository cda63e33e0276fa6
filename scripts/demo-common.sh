# What the parts of `make demo` share; sourced, with $build set.

bold='' plain=''
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi

# A part's heading: one line.
part() { printf '\n%s== %s ==%s\n' "$bold" "$*" "$plain"; }

# "$ COMMAND", as a user would type it in the current directory, and then
# the command itself, its output as it prints it.  The programs are the
# build's: PATH has them first.
run() {
  command_line "$@"
  PATH="$build:$PATH" "$@"
}
command_line() { printf '\n%s$ %s%s\n' "$bold" "$*" "$plain"; }

# A path as the user sees it from where `make demo` was started.
started_in=$PWD
shown() { printf '%s' "${1#"$started_in"/}"; }
