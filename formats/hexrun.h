#pragma once

#include "formats/hextext.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZELTO_HEX_RUN_SSE2 1
#endif

// Runs of bytes and their digits, high digit first, with the sum of the
// bytes that a record's checksum needs: the inner loops of the text
// kinds' readers and writers. Where the processor has SSE2 they take 8
// bytes at a time; the portable form is for every other processor and for
// the ends of runs.
namespace zelto::hexrun {

namespace portable {

// count bytes from the 2 * count digits at in, to out. False when any
// character is no digit; out and sum then hold nothing that counts.
inline bool ParseHexBytes(const unsigned char* in, std::size_t count, std::uint8_t* out, std::int32_t& sum)
{
    std::int32_t added = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!ParseHex2(static_cast<char>(in[2 * i]), static_cast<char>(in[2 * i + 1]), out[i]))
            return false;
        added += out[i];
    }
    sum += added;
    return true;
}

// The 2 * count digits of count bytes at out; returns the position after them.
inline char* PutHexBytes(char* out, const std::uint8_t* bytes, std::size_t count, std::int32_t& sum)
{
    std::int32_t added = 0;
    for (std::size_t i = 0; i < count; ++i) {
        added += bytes[i];
        out = PutHex2(out, bytes[i]);
    }
    sum += added;
    return out;
}

}  // namespace portable

#ifdef ZELTO_HEX_RUN_SSE2

namespace sse2 {

// The bytes that take whole steps of 8; the rest is left to the portable form.
inline constexpr std::size_t Step = 8;

inline bool ParseHexBytes(const unsigned char* in, std::size_t count, std::uint8_t* out, std::int32_t& sum)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (std::size_t i = 0; i < count / Step; ++i, in += 2 * Step, out += Step) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Characters from 0x80 up compare as negative: below '0'.
        const __m128i decimal =
            _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('F' + 1)));
        if (_mm_movemask_epi8(_mm_or_si128(decimal, letter)) != 0xFFFF)
            return false;
        const __m128i nibbles =
            _mm_add_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
        // Each 16-bit lane holds a pair: the high digit first, in its low byte.
        const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4),
                                           _mm_srli_epi16(nibbles, 8));
        const __m128i bytes = _mm_packus_epi16(pairs, zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, zero));
    }
    sum += _mm_cvtsi128_si32(sums);
    return portable::ParseHexBytes(in, count % Step, out, sum);
}

inline char* PutHexBytes(char* out, const std::uint8_t* bytes, std::size_t count, std::int32_t& sum)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (std::size_t i = 0; i < count / Step; ++i, bytes += Step, out += 2 * Step) {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(x, zero));
        const __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), _mm_set1_epi8(0x0F));
        const __m128i low = _mm_and_si128(x, _mm_set1_epi8(0x0F));
        const __m128i nibbles = _mm_unpacklo_epi8(high, low);
        // '0' to '9', and 7 more from 10 on for 'A' to 'F'.
        const __m128i digits = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                                            _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits);
    }
    sum += _mm_cvtsi128_si32(sums);
    return portable::PutHexBytes(out, bytes, count % Step, sum);
}

}  // namespace sse2

using sse2::ParseHexBytes;
using sse2::PutHexBytes;

#else

using portable::ParseHexBytes;
using portable::PutHexBytes;

#endif

}  // namespace zelto::hexrun
