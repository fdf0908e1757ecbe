// Compiled by the layering tests with the include path of one library: HEADER is a header of
// another folder, which that library may or may not see.
#include HEADER
