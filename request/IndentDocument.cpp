// The request document re-indenter (Part 4.104).
#include "request/IndentDocument.h"

#include "xml/XmlDoc.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Bits of a level's word.
constexpr uint32_t kLineOwed = 1;     // a CR LF has to come before the next node at this level
constexpr uint32_t kHoldsText = 2;    // the element of this level has a text or CDATA child
constexpr uint32_t kHasElements = 4;  // an element has been written at this level

}  // namespace

void IndentDocument(CXmlDoc& source) {
    CXmlDoc target;
    std::vector<uint32_t> levels{0};
    size_t d = 0;
    std::u16string ws;
    source.ResetPos();

    auto insertWhiteSpace = [&](bool lineBreak, size_t blanks) {
        ws.clear();
        if (lineBreak) ws += u"\r\n";
        ws.append(blanks, u' ');
        if (!ws.empty()) target.InsertNode(XNODE_WHITESPACE, ws);
    };

    for (;;) {
        const int32_t t = source.NextNode(0);
        if (t == 0) {
            // The level is exhausted.
            if (!source.LeaveElement()) break;
            const uint32_t w = levels[d];
            if ((w & kHasElements) && !(w & kHoldsText))
                insertWhiteSpace((w & kLineOwed) != 0, d > 1 ? 4 * (d - 1) : 0);
            levels.pop_back();
            --d;
            target.LeaveElement();
            if (levels[d] & kLineOwed) {
                target.InsertNode(XNODE_WHITESPACE, u"\r\n");
                levels[d] &= ~kLineOwed;
            }
        } else if (t == XNODE_WHITESPACE) {
            if (levels[d] & kHoldsText) target.InsertNode(XNODE_WHITESPACE, source.GetNodeText());
        } else if (t == XNODE_TEXT || t == XNODE_CDATA) {
            target.InsertNode(t, source.GetNodeText());
        } else if (t == XNODE_END_TAG || t == XNODE_ERROR) {
            // A stray end tag or malformed markup belongs to no well-formed document; the Part
            // leaves it open, and it is dropped (the engine would refuse to insert an end tag).
        } else {
            uint32_t& w = levels[d];
            insertWhiteSpace((w & kLineOwed) != 0, (d > 0 && !(w & kHoldsText)) ? 4 * d : 0);
            if (t == XNODE_ELEMENT) {
                if (!(w & kHoldsText)) w |= kLineOwed;
                w |= kHasElements;
                target.InsertNode(XNODE_ELEMENT, source.GetNodeName());
                for (int32_t i = 0;; ++i) {
                    const std::u16string name = source.GetAttributeName(i);
                    if (name.empty()) break;
                    target.SetAttribute(target.GetCurrentPos(), name, source.GetAttribute(name));
                }
                // Does the element hold text? Look at its direct children, then start again.
                source.EnterElement();
                uint32_t word = kLineOwed;
                for (int32_t k; (k = source.NextNode(0)) != 0;)
                    if (k == XNODE_TEXT || k == XNODE_CDATA) {
                        word = kHoldsText;
                        break;
                    }
                source.RestartLevel();
                target.EnterElement();
                levels.push_back(word);
                ++d;
            } else {
                w &= ~kLineOwed;
                target.InsertNode(t, source.GetNodeText());
                target.NextNode(0);  // onto the CR LF behind it
            }
        }
    }
    // The source becomes the target (a move: the same content, flags and cursor as a copy,
    // without holding a third copy of a large document).
    source = std::move(target);
}
