/*
 * Decodes UTF-8 one sequence at a time under the strict rules the header gives. IsValidUtf8 walks
 * a text through Utf8SequenceAt and fails at the first sequence that is not whole.
 */
#include "Utf8.h"

namespace {

// Length of the UTF-8 sequence that starts with lead, or 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    // Leads C0, C1 and F5 to FF start no sequence, and neither do continuation bytes 80 to BF.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
}

} // namespace

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {1, true, lead};
    std::size_t expected = SequenceLength(lead);
    if (expected == 1)
        return {1, false, lead};
    // Keeps the payload bits of the lead. 0x7F >> 2 gives 0x1F for a two-byte lead, 0x0F for three
    // bytes and 0x07 for four.
    char32_t code = lead & (0x7F >> expected);
    std::size_t length = 1;
    // Stopping at the end of the text returns a sequence cut short by the end as short and not
    // whole.
    while (length < expected && at + length < text.size()) {
        auto next = static_cast<unsigned char>(text[at + length]);
        unsigned char low = 0x80, high = 0xBF;
        // Second bytes that would give overlong forms, surrogates or code points past U+10FFFF.
        if (length == 1) {
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
            else if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        if (next < low || next > high)
            break;
        code = code << 6 | (next & 0x3F);
        ++length;
    }
    // For E2 82 41 the loop stops at 41 with length 2, so 41 is read next as its own character.
    if (length != expected)
        return {length, false, lead};
    return {length, true, code};
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        Utf8Sequence sequence = Utf8SequenceAt(text, i);
        if (!sequence.whole)
            return false;
        i += sequence.length;
    }
    return true;
}
