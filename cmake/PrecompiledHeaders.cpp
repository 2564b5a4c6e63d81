// The unit that builds a precompiled header target's header (see PrecompiledHeaders.cmake): a target
// needs one source of its own.
namespace pomwick::precompiled_headers
{
int built = 1;
}
