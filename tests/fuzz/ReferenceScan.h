// The tokenizer written step by step, character by character, as its rules read: the reference against which the fuzzer checks the engine's faster CXmlDoc::ScanNode.
#pragma once

#include "xml/XmlDoc.h"

#include <string>
#include <string_view>

namespace reference {

inline bool IsWs(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
inline void AppendAscii(std::u16string& out, std::string_view s) {
    // Going through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}
inline void AppendNumber(std::u16string& out, long long v) {
    const std::string s = std::to_string(v);
    AppendAscii(out, s);
}

inline bool IsNameStart(char16_t c) {
    // Everything above the backtick passes, so a-z but also '{' and all non-ASCII units; digits,
    // '-' and '.' do not.
    return c > 0x60 || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
}

// How much of a token's opening has been read. M_NONE also stands for the stretches between inner
// markup of a DOCTYPE.
enum Mode { M_NONE, M_WS, M_LT, M_LT_BANG, M_LT_BANG_DASH, M_LT_BANG_BRACKET };

inline void SetError(XmlToken& token, const char* what, int32_t offset) {
    token.name.clear();
    AppendAscii(token.name, "Incorrect ");
    AppendAscii(token.name, what);
    AppendAscii(token.name, " at offset ");
    AppendNumber(token.name, offset);
}

inline char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Reads one token from scan.position; the text must end with a zero unit. e becomes the index of
// the token's last character, from which length and the next position follow. For "<a/>b" the name
// ends at 2, '>' at 3 sets e = 3, so length and position are 4. Without full, only names and
// messages are left out; kind, length and flags are the same.
inline int32_t ReferenceScanNode(XmlScanState& scan, XmlToken& token, bool full) {
    const char16_t* t = scan.text;
    token.offset = scan.position;
    token.flags = 0;
    // The position stays put, so a further call gives the same end token.
    if (t[scan.position] == 0) {
        token.kind = 0;
        token.length = 0;
        return XTOK_END_OF_TEXT;
    }
    int32_t kind = XTOK_MALFORMED;
    Mode mode = M_NONE;
    bool doctype = false;
    const char* term = nullptr;  // terminator; null = none
    int termLen = 0;
    bool readingName = false;
    int32_t nameFrom = 0;
    int32_t last = -1, second = -1;  // last two characters of a start tag; -1 = none
    bool dq = false, sq = false;
    int32_t e = token.offset;
    int32_t i = scan.position;

    for (;; ++i) {
        const char16_t c = t[i];
        if (c == 0) {
            // End of the text.
            e = i - 1;
            if (kind == XTOK_TEXT || kind == XTOK_WHITESPACE) break;
            // Inside a DOCTYPE the label is "Doctype" whatever inner construct was open; a lone
            // '<' at the end has no kind yet and keeps "tag".
            const char* label = "tag";
            if (doctype || kind == XTOK_DECLARATION)
                label = "Doctype";
            else if (kind == XTOK_START_TAG)
                label = "Element tag";
            else if (kind == XTOK_END_TAG)
                label = "Element end tag";
            else if (kind == XTOK_CDATA)
                label = "CDATA Section";
            else if (kind == XTOK_PI)
                label = "Processing instruction";
            else if (kind == XTOK_COMMENT)
                label = "Comment";
            if (full) {
                token.name.clear();
                AppendAscii(token.name, label);
                AppendAscii(token.name, " at offset ");
                AppendNumber(token.name, token.offset);
                AppendAscii(token.name, " unterminated");
            }
            kind = XTOK_MALFORMED;
            break;
        }
        // Step 3: name.
        if (readingName) {
            // The character ending a name goes on to step 4, since '>' may also close the tag and
            // '/' may mark an empty element.
            if (!IsWs(c) && c != u'/' && c != u'>') continue;
            // End tags leave token.name alone and give the name as inclusive positions in scan;
            // for "</>" at 0 that is 2 to 1, an empty name.
            if (kind == XTOK_END_TAG) {
                scan.nameStart = nameFrom;
                scan.nameEnd = i - 1;
            } else if (full) {
                token.name.assign(t + nameFrom, static_cast<size_t>(i - nameFrom));
            }
            readingName = false;
            last = second = -1;
        }
        // Step 4: body.
        if (term) {
            // Text has the terminator '>' too, so "ab>cd<" gives the tokens "ab>" and "cd".
            if (c == u'>' && !dq && !sq) {
                e = i;
                bool cleared = false;
                if (termLen == 1) {
                    cleared = true;
                    // The slash counts right after the name, a blank or a quote. In "<a b=c/>"
                    // second is 'c', so the slash belongs to the value and the flag stays off.
                    if (kind == XTOK_START_TAG && last == u'/' &&
                        (second == -1 || IsWs(static_cast<char16_t>(second)) || second == u'\'' || second == u'"'))
                        token.flags |= XTOK_EMPTY_ELEMENT;
                } else if (i > termLen) {
                    cleared = true;
                    // Compares the characters before '>': in "<!--a-->" it stands at 7 and
                    // positions 5 and 6 must be dashes. Otherwise the body goes on.
                    for (int k = 0; k < termLen - 1; ++k)
                        if (t[i - (termLen - 1) + k] != static_cast<char16_t>(term[k])) {
                            cleared = false;
                            break;
                        }
                }
                if (cleared) {
                    term = nullptr;
                    termLen = 0;
                    // Within a DOCTYPE only the inner construct is finished; the loop goes on
                    // looking for the outer '>'.
                    if (!doctype) break;  // token ends at i
                }
                continue;
            }
            // Text and malformed tokens stop before '<', even with a quote open, so the next call
            // starts at the markup.
            if (c == u'<' && (kind == XTOK_TEXT || kind == XTOK_MALFORMED)) {
                e = i - 1;
                break;
            }
            if (kind == XTOK_START_TAG || kind == XTOK_DECLARATION || kind == XTOK_MALFORMED) {
                // A quote of one sort inside the other is plain content: "it's" in double quotes
                // leaves sq false.
                if (c == u'"' && !sq)
                    dq = !dq;
                else if (c == u'\'' && !dq)
                    sq = !sq;
                if (kind == XTOK_START_TAG) {
                    second = last;
                    last = c;
                }
            }
            continue;
        }
        // Step 5: the token's first character.
        if (mode == M_NONE && !doctype) {
            if (c == u'<') {
                mode = M_LT;
            } else if (IsWs(c)) {
                kind = XTOK_WHITESPACE;
                mode = M_WS;
            } else {
                kind = XTOK_TEXT;
                term = ">";
                termLen = 1;
            }
            continue;
        }
        // Step 6.
        switch (mode) {
        case M_WS:
            if (c == u'<') {
                e = i - 1;
                goto done;
            }
            // Leading blanks join the text that follows: "  a<" gives one text token of length 3.
            // With term set, step 4 reads the rest.
            if (!IsWs(c)) {
                mode = M_NONE;
                kind = XTOK_TEXT;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_LT:
            mode = M_NONE;
            if (IsNameStart(c)) {
                kind = XTOK_START_TAG;
                readingName = true;
                nameFrom = i;
                term = ">";
                termLen = 1;
                dq = sq = false;
                last = second = -1;
            } else if (c == u'/') {
                kind = XTOK_END_TAG;
                readingName = true;
                // The current character is the slash, so the name starts one further on; in a
                // start tag it is already the name's first character.
                nameFrom = i + 1;
                term = ">";
                termLen = 1;
            } else if (c == u'!') {
                mode = M_LT_BANG;
            } else if (c == u'?') {
                kind = XTOK_PI;
                readingName = true;
                nameFrom = i + 1;
                term = "?>";
                termLen = 2;
            } else {
                // e is the token's start, unless a '>' of inner DOCTYPE markup has already moved
                // it there.
                if (full) SetError(token, "tag name character", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_LT_BANG:
            mode = M_NONE;
            if (c == u'-') {
                mode = M_LT_BANG_DASH;
            } else if (c == u'[' && !doctype) {
                mode = M_LT_BANG_BRACKET;
            } else if (c == u'D' && !doctype) {
                // The letter D alone decides. The rest of the word is skipped under M_NONE, and
                // kind stays malformed until the outer '>' is found.
                doctype = true;
            } else {
                term = ">";
                termLen = 1;
                // Only the first letter of ELEMENT, ENTITY, ATTLIST or NOTATION is checked.
                if (c == u'E' || c == u'A' || c == u'N') {
                    kind = XTOK_DECLARATION;
                } else {
                    if (full) SetError(token, "! tag", e);
                    kind = XTOK_MALFORMED;
                }
            }
            continue;
        case M_LT_BANG_DASH:
            mode = M_NONE;
            if (c == u'-') {
                kind = XTOK_COMMENT;
                term = "-->";
                termLen = 3;
            } else {
                if (full) SetError(token, "comment tag", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_LT_BANG_BRACKET:
            mode = M_NONE;
            // As with D, one letter is enough; "DATA[" is read as part of the body.
            if (c == u'C') {
                kind = XTOK_CDATA;
                term = "]]>";
                termLen = 3;
            } else {
                if (full) SetError(token, "tag", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        // Reached only inside a DOCTYPE, as step 5 handles M_NONE elsewhere. The outer '>'
        // replaces the kind left by inner markup, such as a comment.
        case M_NONE:
            // DOCTYPE mode.
            if (c == u'<') {
                mode = M_LT;
            } else if (c == u'>') {
                e = i;
                kind = XTOK_DECLARATION;
                goto done;
            }
            continue;
        }
    }
done:
    scan.position = e + 1;
    token.length = e + 1 - token.offset;
    token.kind = kind;
    return kind;
}


}  // namespace reference
