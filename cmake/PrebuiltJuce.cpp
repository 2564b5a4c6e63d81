// The pomwick_juce target when it links a JUCE archive built elsewhere: a static library needs one
// source of its own.
namespace pomwick::juce_archive
{
int linked = 1;
}
