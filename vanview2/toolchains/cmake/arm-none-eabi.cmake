# Cross-compiling a generated tree for the LumKit Mini board (Cortex-M3) with arm-none-eabi-gcc.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_AR arm-none-eabi-ar)
set(CMAKE_C_FLAGS_INIT "-mcpu=cortex-m3 -mthumb")
# The board has no operating system: test programs of the compiler check are not linked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
