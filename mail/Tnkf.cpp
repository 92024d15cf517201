/*
 * Loads the conversion library, binds its six entry points and runs conversions through them. Load
 * must succeed before ToUnicode or DecodeMime; both go through Convert, which reports failure as
 * -1 with an error text that they turn into an exception. Convert sets the options, obtains an
 * output buffer and calls the library, all under one process-wide lock. Unload drops the buffer
 * and the entry points along with the module, and also runs at the start of each Load and on
 * destruction.
 */
#include "mail/Tnkf.h"

#include "base/Exception.h"
#include "common/TutilityConversion.h"
#include "base/Utf.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {
// The library keeps the options of its last call in its own state, which every handle on it shares: an
// option and the conversion that follows it must not be split by another thread's.
std::mutex g_libraryLock;

// The empty string marks an unsupported code page, which is what IsSupportedCodePage tests for.
const char* InputLetters(int codePage)
{
    switch (codePage) {
    case 932:
        return "S";
    case 20932:
        return "E";
    case 50220:
        return "J";
    case 1200:
        return "W16L";
    case 1201:
        return "W16B";
    case 65001:
        return "W";
    default:
        return "";
    }
}

template <typename TEntry> bool Bind(const TNkfModule& module, const char* name, TEntry& entry)
{
    void* address = module.Symbol(name);
    // A symbol that is not found leaves the entry null.
    entry = reinterpret_cast<TEntry>(address);
    return address != nullptr;
}
} // namespace

TNkf::TNkf()
    : TNkf(TNkfSearch::Default())
{
}

TNkf::TNkf(TNkfSearch search, std::size_t maxBufferSize)
    : m_search(std::move(search))
    , m_maxBufferSize(maxBufferSize)
{
}

TNkf::~TNkf()
{
    Unload();
}

int TNkf::Load(std::u16string_view libraryName)
{
    // Releases the earlier library first, so a failed reload leaves the object unloaded rather
    // than on the old one.
    Unload();
    m_module = TNkfModule::Open(libraryName, m_search);
    if (!m_module.IsLoaded()) {
        m_errorText = u"NKF32.DLLが見つかりません。";
        return -1;
    }
    const char* missing = nullptr;
    auto bind = [&](const char* name, auto& entry) {
        if (!Bind(m_module, name, entry))
            missing = name;
        return missing == nullptr;
    };
    // The && chain stops at the first failure, so the error text names the first entry point that
    // was not found.
    bind("GetNkfVersion", m_getNkfVersion) && bind("SetNkfOption", m_setNkfOption) && bind("NkfConvert", m_nkfConvert)
        && bind("ToHankaku", m_toHankaku) && bind("ToZenkakuKana", m_toZenkakuKana)
        && bind("EncodeSubject", m_encodeSubject);
    if (missing != nullptr) {
        ClearEntryPoints();
        m_module.Close();
        m_errorText = u"GetProcAddress(" + Utf8ToUtf16(missing) + u") error.";
        return -1;
    }
    // Setting options changes state shared by all objects, so even this first call needs the lock.
    const std::lock_guard lock(g_libraryLock);
    m_setNkfOption("s");
    return 0;
}

void TNkf::Unload() noexcept
{
    release_buffer();
    // Cleared before the module closes, so that no pointer into it remains.
    ClearEntryPoints();
    m_module.Close();
}

std::u16string TNkf::ToUnicode(std::string_view text, int codePage)
{
    std::string output;
    // Code page 932 gives the option "wS": Shift_JIS in, UTF-8 out, which the return line then
    // widens.
    if (Convert(std::string("w") + InputLetters(codePage), text, output) != 0)
        throw Exception(m_errorText);
    return Utf8ToUtf16(output);
}

std::u16string TNkf::DecodeMime(std::string_view text)
{
    std::string output;
    if (Convert("-m -s", text, output) != 0)
        throw Exception(m_errorText);
    // The -s option asks for Shift_JIS output, hence the fixed code page 932.
    return TUtility::ToUnicode(output, 932);
}

bool TNkf::IsSupportedCodePage(int codePage)
{
    return *InputLetters(codePage) != '\0';
}

int TNkf::Convert(std::string_view option, std::string_view input, std::string& output)
{
    if (!IsLoaded()) {
        m_errorText = u"NKF32.DLLが見つかりません。";
        return -1;
    }
    // the library reads NUL-terminated texts
    const std::string optionText(option.substr(0, option.find('\0')));
    const std::string inputText(input.substr(0, input.find('\0')));

    const std::lock_guard lock(g_libraryLock);
    m_setNkfOption(optionText.c_str());
    char* buffer = get_buffer_pointer(inputText.size());
    if (buffer == nullptr) {
        m_errorText = u"memory allocation erorr.(get_buffer_pointer)";
        return -1;
    }
    // a library that writes nothing leaves an empty text, not the last conversion's
    buffer[0] = '\0';
    m_nkfConvert(buffer, inputText.c_str());
    // The search for the terminating NUL is limited to the buffer's size. The copy is made under
    // the lock, before a later call can release the buffer.
    output.assign(buffer, ::strnlen(buffer, m_bufferSize));
    return 0;
}

char* TNkf::get_buffer_pointer(std::size_t length)
{
    release_buffer();
    // a one-byte half-width katakana becomes a three-byte UTF-8 character, the largest growth of the options
    // passed; the library is told no size
    if (length > (SIZE_MAX - 1) / 3)
        return nullptr;
    const std::size_t required = 3 * length + 1;
    // 341 input bytes need 1024 and still fit inline; 342 need 1027 and go to the heap.
    if (required <= InlineBufferSize) {
        m_bufferPointer = m_inlineBuffer.data();
        m_bufferSize = InlineBufferSize;
        return m_bufferPointer;
    }
    if (required > m_maxBufferSize)
        return nullptr;
    // The nothrow form turns a failed allocation into a null result, which Convert reports as an
    // error text.
    m_heapBuffer.reset(new (std::nothrow) char[required]);
    if (!m_heapBuffer)
        return nullptr;
    m_bufferPointer = m_heapBuffer.get();
    m_bufferSize = required;
    return m_bufferPointer;
}

void TNkf::release_buffer() noexcept
{
    // Frees only heap memory; the inline buffer belongs to the object and is merely no longer
    // pointed to.
    m_heapBuffer.reset();
    m_bufferPointer = nullptr;
    m_bufferSize = 0;
}

void TNkf::ClearEntryPoints() noexcept
{
    m_getNkfVersion = nullptr;
    m_setNkfOption = nullptr;
    m_nkfConvert = nullptr;
    m_toHankaku = nullptr;
    m_toZenkakuKana = nullptr;
    m_encodeSubject = nullptr;
}
