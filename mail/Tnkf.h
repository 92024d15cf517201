#pragma once

#include "platform/nkf/NkfModule.h"
#include "platform/nkf/NkfSearch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The outside kanji-conversion library NKF32.DLL, bound at run time: raw text of six Japanese and Unicode
// code pages to UTF-16 by way of UTF-8, and MIME decoding of header text by way of Shift_JIS. Each object
// holds its own handle on the library and the output buffer that the library writes into. The library keeps
// its options between calls, so calls into it are serialised across all objects.
class TNkf
{
public:
    static constexpr std::size_t InlineBufferSize = 1024;

    TNkf();
    // Looks for the library where the search says; buffers above maxBufferSize cannot be had.
    explicit TNkf(TNkfSearch search, std::size_t maxBufferSize = SIZE_MAX);
    ~TNkf();
    TNkf(const TNkf&) = delete;
    TNkf& operator=(const TNkf&) = delete;

    // 0 when the library is loaded with all six entry points; -1 with ErrorText set, nothing held, otherwise.
    int Load(std::u16string_view libraryName = {});
    void Unload() noexcept;
    bool IsLoaded() const noexcept { return m_module.IsLoaded(); }
    const std::u16string& ErrorText() const noexcept { return m_errorText; }

    // Only the bytes before the first NUL byte take part. Both raise Exception when no output buffer can be
    // had; the object stays loaded.
    std::u16string ToUnicode(std::string_view text, int codePage);
    std::u16string DecodeMime(std::string_view text);
    // 932, 1200, 1201, 20932, 50220 and 65001
    static bool IsSupportedCodePage(int codePage);

    // One conversion: the options, then the input up to its first NUL. 0, or -1 with ErrorText set and the
    // output untouched.
    int Convert(std::string_view option, std::string_view input, std::string& output);

    // The output buffer of the last conversion: its size (0 for none) and whether it is the inline one.
    std::size_t BufferSize() const noexcept { return m_bufferSize; }
    bool UsesInlineBuffer() const noexcept { return m_bufferPointer == m_inlineBuffer.data(); }

private:
    using TGetNkfVersion = void (*)(char*);
    using TSetNkfOption = int (*)(const char*);
    using TNkfConvert = void (*)(char*, const char*);
    using TToHankaku = void (*)(char*);
    using TToZenkakuKana = void (*)(char*, const char*);
    using TEncodeSubject = void (*)(char*, const char*);

    char* get_buffer_pointer(std::size_t length);
    void release_buffer() noexcept;
    void ClearEntryPoints() noexcept;

    TNkfSearch m_search;
    std::size_t m_maxBufferSize;
    TNkfModule m_module;
    TGetNkfVersion m_getNkfVersion = nullptr;
    TSetNkfOption m_setNkfOption = nullptr;
    TNkfConvert m_nkfConvert = nullptr;
    TToHankaku m_toHankaku = nullptr;
    TToZenkakuKana m_toZenkakuKana = nullptr;
    TEncodeSubject m_encodeSubject = nullptr;
    std::u16string m_errorText;
    std::array<char, InlineBufferSize> m_inlineBuffer{};
    std::unique_ptr<char[]> m_heapBuffer;
    char* m_bufferPointer = nullptr;
    std::size_t m_bufferSize = 0;
};
