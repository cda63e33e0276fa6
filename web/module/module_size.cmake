# Prints the size of the module's two files:  cmake -DDIR=... -P module_size.cmake
file(SIZE ${DIR}/zanthar.js js)
file(SIZE ${DIR}/zanthar.wasm wasm)
math(EXPR total "${js} + ${wasm}")
math(EXPR kib "(${total} + 1023) / 1024")
message(STATUS "The module: zanthar.js ${js} bytes, zanthar.wasm ${wasm} bytes, ${kib} KiB in all")
