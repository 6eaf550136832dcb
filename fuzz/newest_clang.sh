# Sourced by the fuzz scripts: newest_clang prints the newest clang++-NN on PATH, 15 or later
# (libstdc++'s std::source_location needs a builtin that clang 14 lacks), or nothing.
newest_clang() {
    local version
    for version in 19 18 17 16 15; do
        if command -v "clang++-$version" >/dev/null; then
            echo "clang++-$version"
            return
        fi
    done
}
