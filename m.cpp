/*
 * Compiles only where the standard library announces none of to_chars, source_location and
 * bit_cast.
 */
#include <version>
#ifdef __cpp_lib_to_chars
#error has to_chars
#endif
#ifdef __cpp_lib_source_location
#error has sl
#endif
#ifdef __cpp_lib_bit_cast
#error has bc
#endif
int main(){}
