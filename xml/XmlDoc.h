// CXmlDoc: the XML document engine.
//
// One document is one UTF-16 text plus a tree of element position records that index into it.
// Only elements have records; every other node is a span of the text found by scanning between
// elements. Records are addressed by index, never by pointer; index 0 is the document itself
// (or "none", by context). Every offset, length and count is in UTF-16 units.
//
// Plain standard C++20, no Qt. The engine raises no errors of its own: operations answer
// false, 0 or an empty string, and keep a parse error or save report in the message text.
// A failed building operation changes nothing. Memory failures propagate as std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Flag sets and record layout

// Bits of the document's flags (m_nFlags).
enum XmlDocFlags : uint32_t {
    XDOC_UTF16LE_FILE = 0x01,  // save as UTF-16LE with a byte-order mark
    XDOC_MODIFIED = 0x02,      // set by every change of the text
    XDOC_UTF8_BOM = 0x04,      // write a UTF-8 byte-order mark when saving as UTF-8
    XDOC_IGNORE_CASE = 0x08,   // names are compared without regard to case
};

// Flag bits of an element record (XmlElementPos::flags).
enum XmlPosFlags : uint32_t {
    XPOS_FIRST_CHILD = 0x80000,
    XPOS_NO_END_TAG = 0x100000,
    XPOS_INNER_ERROR = 0x200000,
    XPOS_ILL_FORMED = 0x800000,  // record 0 only
};

// The position record of one element. The classic record packs the tag lengths and the depth into two
// 32-bit words (start tag 22 bits, end tag 10 bits, depth 16 bits); here each has a full 32-bit
// field of its own, so that none of them can wrap. Offsets and lengths are 32-bit: a document
// text is at most CXmlDoc::MaxTextLength() units long.
struct XmlElementPos {
    int32_t start = 0;           // offset of the element's "<"
    int32_t length = 0;          // "<" through the end tag (or through the start tag without one)
    int32_t startTagLength = 0;  // "<" through ">" (a "/>" single tag: the whole element)
    int32_t endTagLength = 0;    // "</" through ">", 0 when there is none
    int32_t depth = 0;           // 0 for top-level elements
    uint32_t flags = 0;          // XmlPosFlags
    int32_t parent = 0;          // record index of the parent; 0 at the top level
    int32_t firstChild = 0;      // 0 = none
    int32_t nextSibling = 0;     // 0 for the last child; link of the released-records list
    int32_t prevSibling = 0;     // the first child's holds the LAST child of the parent

    int32_t ContentStart() const { return start + startTagLength; }
    int32_t ContentLength() const { return length - startTagLength - endTagLength; }
    int32_t End() const { return start + length; }
};

// An element given to CXmlDoc::SetTextWithElements: its spans, and its parent as the number of
// the parent's entry in the list (1 = the first entry; 0 = the top level).
struct XmlElementSpan {
    int32_t start = 0;
    int32_t length = 0;
    int32_t startTagLength = 0;
    int32_t endTagLength = 0;
    int32_t parent = 0;
};

// An entry of the saved-position table (never filled by this system).
struct SavedPosEntry {
    enum : uint32_t { IN_USE = 0x04, LAST = 0x08 };
    std::u16string name;
    int32_t pos = 0;
    uint32_t flags = 0;
};

// The table of seven buckets; an empty bucket stands for a null one.
struct SavedPosTable {
    static constexpr int kBuckets = 7;
    std::vector<SavedPosEntry> buckets[kBuckets];
};

// ---------------------------------------------------------------------------------------------
// Building flags

enum XmlInsertFlags : uint32_t {
    XINS_CDATA = 0x01,
    XINS_NO_LINES = 0x02,
    XINS_SPACE_SLASH = 0x04,
    XINS_KEEP_REFS = 0x08,
    XINS_NO_END_TAG = 0x10,
    XINS_ESCAPE_QUOTES = 0x100,
    XINS_REPLACE = 0x1000,
    XINS_BEFORE = 0x2000,
    XINS_CHILD = 0x4000,
};

// ---------------------------------------------------------------------------------------------
// Node types; a bit each so that a set can be given as a mask.

enum XmlNodeType : int32_t {
    XNODE_NONE = 0,
    XNODE_ELEMENT = 1,
    XNODE_TEXT = 2,
    XNODE_WHITESPACE = 4,
    XNODE_CDATA = 8,
    XNODE_PI = 16,
    XNODE_COMMENT = 32,
    XNODE_DOCTYPE = 64,
    XNODE_END_TAG = 128,
    XNODE_ERROR = 0x8000,
};

// ---------------------------------------------------------------------------------------------
// Scanning records

// Kinds returned by CXmlDoc::ScanNode; the positive ones above 1 are XmlNodeType values.
enum XmlTokenKind : int32_t {
    XTOK_END_OF_TEXT = -2,
    XTOK_MALFORMED = -1,
    XTOK_END_TAG = 0,
    XTOK_START_TAG = 1,
    XTOK_TEXT = 2,
    XTOK_WHITESPACE = 4,
    XTOK_CDATA = 8,
    XTOK_PI = 16,
    XTOK_COMMENT = 32,
    XTOK_DECLARATION = 64,
};

// XmlToken::flags: a start tag closed by "/>".
constexpr uint32_t XTOK_EMPTY_ELEMENT = 0x10000;

struct XmlToken {
    int32_t kind = 0;
    int32_t offset = 0;
    int32_t length = 0;
    uint32_t flags = 0;
    std::u16string name;  // start-tag name / PI target; error text for a malformed node
};

// A scan over a NUL-terminated UTF-16 text (the document's text; not owned). Every scanner stops
// at the first NUL unit, which counts as the end of the text.
struct XmlScanState {
    int32_t nameStart = 0;
    int32_t nameEnd = -1;  // inclusive; nameStart - 1 when the name is empty
    int32_t position = 0;
    const char16_t* text = nullptr;
    uint32_t flags = 0;  // the document's XmlDocFlags; only XDOC_IGNORE_CASE is used

    XmlScanState() = default;
    XmlScanState(const char16_t* t, uint32_t f) : text(t), flags(f) {}
    // The span nameStart..nameEnd as a string (empty when nameStart > nameEnd).
    std::u16string NameText() const;
};

// ---------------------------------------------------------------------------------------------
// The document

class CXmlDoc {
public:
    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc& other);
    CXmlDoc& operator=(const CXmlDoc& other);  // CopyFrom
    CXmlDoc(CXmlDoc&& other);  // the source is left as a new, empty document
    CXmlDoc& operator=(CXmlDoc&& other) noexcept;  // swaps

    // Deep copy of the whole document. Copying onto itself changes nothing.
    void CopyFrom(const CXmlDoc& source);

    // --- Parsing ----------------------------------------------------------------
    // Replaces the text, empties the message and rebuilds every record. True when the text is
    // well formed with exactly one root element. null gives the empty text. A text longer than
    // MaxTextLength() is refused: false, the message says so, and nothing else changes.
    bool SetText(const char16_t* text = nullptr);
    bool SetText(std::u16string text);

    // Replaces the document by a text whose elements are already known (a writer that lays out
    // a document builds both at once): the entries, in document order (every parent before its
    // children), become the records 1, 2, ... as the parser would make them for a well-formed
    // text. The entries are checked to nest inside one another in order and to begin with "<";
    // when they do not, or the text is too long, the result is false and nothing changes.
    // Otherwise as SetText: message empty, cursor cleared, flags kept; the result is true when
    // there is exactly one top-level element.
    bool SetTextWithElements(std::u16string text, const std::vector<XmlElementSpan>& elements);

    // Lays the document out anew in place, for a writer that rewrites the whole text in document
    // order (the request re-indenter) and knows beforehand how long the new text is and how far
    // its writing runs ahead of its reading: no second text and no list of elements is made.
    //   BeginRewrite(lead, newLength): the text buffer grows by lead units and the old text moves
    //   behind them, still NUL-terminated; the result is the buffer's start (the old text is at
    //   result + lead). The writer reads the old text there and writes the new one from the front,
    //   never reaching a unit it has still to read, and needs the old records only up to the
    //   moment it rewrites them. Null, with nothing changed, when newLength or the buffer would
    //   pass MaxTextLength(), or newLength exceeds the buffer.
    //   RewriteElement(index, ..., depth): the element's spans in the new text and its depth in
    //   the new layout; the elements are rewritten in document order, which must be their index
    //   order (1, 2, ... as handed out, none released), each keeping its place in the tree.
    //   EndRewrite(): the text becomes the first newLength units of the buffer, and the document
    //   is as SetTextWithElements leaves it (message empty, cursor cleared, flags kept).
    // Storage is made before anything changes, so after BeginRewrite nothing allocates.
    char16_t* BeginRewrite(int32_t lead, int32_t newLength);
    void RewriteElement(int32_t index, int32_t start, int32_t length, int32_t startTagLength, int32_t endTagLength,
                        int32_t depth) {
        XmlElementPos& r = Rec(index);
        r.start = start;
        r.length = length;
        r.startTagLength = startTagLength;
        r.endTagLength = endTagLength;
        // The depth comes from the writer, whose level is the layout's own: a parent is
        // rewritten after its children, so its record is no place to take it from. The
        // first-child mark as linking in document order gives it.
        r.depth = depth;
        r.flags = Rec(r.parent).firstChild == index ? static_cast<uint32_t>(XPOS_FIRST_CHILD) : 0u;
    }
    void EndRewrite();

    // Reads the node that begins at scan.position into token, moves the position past it and
    // returns its kind (XmlTokenKind). A function of the scan state alone.
    static int32_t ScanNode(XmlScanState& scan, XmlToken& token);

    // --- Building ---------------------------------------------------------------
    // value null (or empty): an empty-element tag. flags: XmlInsertFlags.
    bool InsertElement(std::u16string_view name, const char16_t* value = nullptr, uint32_t flags = 0);
    bool InsertElement(std::u16string_view name, const std::u16string& value, uint32_t flags = 0);
    // type: an XmlNodeType value (other values are accepted and insert no text).
    bool InsertNode(int32_t type, std::u16string_view text, uint32_t flags = 0);
    // pos: the current element (the caller passes GetCurrentPos()).
    bool SetAttribute(int32_t pos, std::u16string_view name, std::u16string_view value);
    // Attribute scan of a start tag or processing instruction from scan.position. With a name
    // (std::nullopt = none), looks for that attribute; without, for attribute number n (from 0).
    // On success nameStart..nameEnd delimit the value (or a valueless attribute's name).
    static bool FindAttribute(XmlScanState& scan, std::optional<std::u16string_view> name, int32_t n = 0);

    // --- Walk and reading -------------------------------------------------------
    // mask: a set of XmlNodeType bits, 0 = any. Returns the type made current, 0 at level end.
    int32_t NextNode(uint32_t mask = 0);
    bool EnterElement();
    bool LeaveElement();
    std::u16string GetNodeName() const;
    std::u16string GetNodeText() const;
    std::u16string GetContentAt(int32_t pos) const;
    std::u16string GetTagNameAt(int32_t pos) const;
    std::u16string GetAttribute(std::u16string_view name) const;
    std::u16string GetAttributeAt(int32_t pos, std::u16string_view name) const;
    std::u16string GetAttributeName(int32_t n) const;
    static bool ScanName(XmlScanState& scan);

    // --- Saving -----------------------------------------------------------------
    // UTF-8 (optionally with BOM) or UTF-16LE by the flags; the report or the system's error text
    // goes into the message. path: UTF-16, converted to UTF-8 for the file system.
    bool SaveFile(std::u16string_view path);

    // --- State -------------------------------------------------------------------------------
    const std::u16string& GetText() const { return m_strText; }
    const std::u16string& GetMessageText() const { return m_strMessage; }
    uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint32_t flags) { m_nFlags = flags; }

    int32_t GetParentPos() const { return m_nParentPos; }
    int32_t GetCurrentPos() const { return m_nCurrentPos; }
    int32_t GetChildPos() const { return m_nChildPos; }
    int32_t GetCurType() const { return m_nCurType; }
    int32_t GetCurOffset() const { return m_nCurOffset; }
    int32_t GetCurLength() const { return m_nCurLength; }
    // Makes room ahead for a text of textUnits units and for records records, so that a document
    // of about that size is built without re-allocating (never shrinks; changes no content).
    void Reserve(int32_t textUnits, int32_t records = 0);

    // Back to the top of the document: parent 0, nothing current, no child position.
    void ResetPos();
    // Restart the walk of the current level: nothing current, no child position; parent kept.
    void RestartLevel();

    // Record access by index (0 = the document). index must be below GetNextFreePos().
    const XmlElementPos& PosAt(int32_t index) const { return Rec(index); }
    int32_t GetNextFreePos() const { return m_nNextFreePos; }
    int32_t GetFreeListHead() const { return m_nFreeListHead; }
    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetSegmentSlots() const { return m_nSegmentSlots; }
    bool HasSavedPositions() const { return m_pSavedPositions != nullptr; }

    // The longest text the 32-bit offsets can hold; building beyond it is refused.
    static int32_t MaxTextLength() { return s_nMaxTextLength; }

    static constexpr int32_t kSegmentShift = 16;
    static constexpr int32_t kSegmentSize = 1 << kSegmentShift;  // records per full segment

protected:
    // Low-level record storage and tree maintenance.
    bool GrowPositions(int32_t wanted);
    int32_t AllocPosition();
    void LinkPosition(int32_t parent, int32_t after, int32_t pos);
    void ShiftPositions(int32_t pos, int32_t delta, bool skipChildren);
    void AdjustAfterEdit(int32_t parent, int32_t after, int32_t delta);
    void SpliceText(int32_t offset, int32_t removeCount, std::u16string_view newText);
    // SpliceText's room rule and change, for a caller that writes the new units itself: returns
    // where the insertCount units (to be filled by the caller) begin.
    char16_t* ReplaceSpan(int32_t offset, int32_t removeCount, size_t insertCount);
    void FreePositions();
    void FreeSavedPositions();

    // Parsing internals.
    bool Parse();
    int32_t ParseElements(int32_t parent, XmlScanState& scan);

    // Building internal: returns the number of characters removed.
    int32_t InsertText(int32_t parent, int32_t& reference, XmlToken& node);

    // The records written so far: record 0 and those handed out (capacity permitting).
    int32_t UsedRecords() const { return m_nNextFreePos < m_nCapacity ? m_nNextFreePos : m_nCapacity; }

    XmlElementPos& Rec(int32_t i) { return m_ppSegments[i >> kSegmentShift][i & (kSegmentSize - 1)]; }
    const XmlElementPos& Rec(int32_t i) const { return m_ppSegments[i >> kSegmentShift][i & (kSegmentSize - 1)]; }

    // Members in declaration order.
    std::u16string m_strText;
    std::u16string m_strMessage;
    int32_t m_nParentPos = 0;
    int32_t m_nCurrentPos = 0;
    int32_t m_nChildPos = 0;
    int32_t m_nNextFreePos = 0;
    int32_t m_nFreeListHead = 0;
    int32_t m_nCurType = 0;
    int32_t m_nCurOffset = 0;
    int32_t m_nCurLength = 0;
    uint32_t m_nFlags = 0;
    std::unique_ptr<SavedPosTable> m_pSavedPositions;
    XmlElementPos** m_ppSegments = nullptr;
    int32_t m_nCapacity = 0;
    int32_t m_nSegmentSlots = 0;

    // Limit of the text length (tests may lower it to exercise the refusal).
    static int32_t s_nMaxTextLength;

private:
    // Scratch buffers of the building operations, kept for their capacity.
    std::u16string m_strScratch;
    std::u16string m_strScratch2;

    // The length of the text being rewritten in place (BeginRewrite .. EndRewrite).
    int32_t m_nRewriteLength = -1;

    void MoveFrom(CXmlDoc& other) noexcept;
    // Storage for a new text of `length` units with `elements` element records, before the text
    // changes: a failure leaves the document as it was.
    void GrowForNewText(int64_t length, int64_t elements);
    // What every new text starts from: no message, cursor cleared, no saved positions, no
    // released records.
    void ClearForNewText();
    bool InsertElementImpl(std::u16string_view name, std::u16string_view value, uint32_t flags);
    // InsertElement with XINS_CHILD alone into a parent that has content or is a single tag
    // ("<p/>"): the element, its line breaks and the parent's new end tag are written straight
    // into the text. False, with nothing changed, for every other case, which the general path
    // takes.
    bool AppendChildElement(std::u16string_view name, std::u16string_view value);
    bool RoomFor(int64_t added) const;
};

// ---------------------------------------------------------------------------------------------
// Shared text routines

// Advances offset over space, tab, LF and CR; true when a character other than the end (NUL)
// follows.
bool SkipWhitespace(const char16_t* text, int32_t& offset);
// The scan's last token (nameStart..nameEnd) against the wanted name.
bool MatchName(const XmlScanState& scan, std::u16string_view wanted);
// The text InsertNode splices in for a node of the type; false when it refuses.
bool BuildNodeText(std::u16string& out, int32_t type, std::u16string_view text);
// Escapes "<", "&", ">" (and with XINS_ESCAPE_QUOTES "'" and the double quote); with
// XINS_KEEP_REFS well-formed references are kept.
std::u16string EscapeText(std::u16string_view text, uint32_t flags = 0);
// "<![CDATA[" + text + "]]>", every "]]>" inside split.
std::u16string WrapCData(std::u16string_view text);
// Resolves the five entities and numeric references (above U+FFFF as a surrogate pair; values
// that name no character stay as written). count -1 = up to the NUL; never reads past count.
std::u16string UnescapeText(const char16_t* text, int32_t count = -1);
std::u16string UnescapeText(std::u16string_view text);
// The same into out, whose room is kept: with room for the text's length it allocates nothing.
void UnescapeText(std::u16string& out, std::u16string_view text);

// The writer of SaveFile; message and flags may be null (no report; flags 0).
bool WriteTextFile(std::u16string_view path, std::u16string_view text, std::u16string* message = nullptr,
                   const uint32_t* flags = nullptr);
// Converts every unit of the text (a NUL included) to UTF-8. Without a buffer it returns the byte
// count needed; with one it writes at most capacity bytes (a NUL byte after them when room is
// left) and returns the count written. Only a high surrogate followed by a low one is combined;
// any other surrogate becomes "?".
size_t Utf16ToUtf8(char* buffer, std::u16string_view text, size_t capacity);
// Decodes UTF-8; each byte of a sequence that names no character becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// Appends the UTF-8 form of one code point at buffer[count] and advances count (1 to 4);
// without a buffer it only advances count.
void EncodeUtf8Char(uint32_t codePoint, char* buffer, size_t& count);
