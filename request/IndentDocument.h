// The request document re-indenter.
#pragma once

#include <string>

class CXmlDoc;

// Lays the document out anew: every element on a line of its own, four blanks per level, end
// tags of elements with element children on lines of their own, CR LF after every line. The
// document becomes the freshly built one, its flags included (XDOC_MODIFIED); its cursor is
// cleared (the top of the document).
//
// False when the layout cannot be made, above all when the laid-out text would pass the engine's
// text limit (CXmlDoc::MaxTextLength()): the document's text, records, flags and message stay as
// they were (its cursor is back at the top), and `message`, when given, says why.
bool IndentDocument(CXmlDoc& doc, std::u16string* message = nullptr);

// The step-by-step algorithm: the document is copied node by node into a new one with
// InsertNode and SetAttribute, white space recomputed. IndentDocument gives the same text, records
// and flags; for the documents the request builder makes it writes the new text straight away
// (much faster) and it falls back to this for anything else. Kept public as the reference of the
// tests and the fuzzer. A refused insertion fails it as a whole, as above; since the engine keeps
// some room for each insertion, a text within a few units of the limit may be refused here
// while IndentDocument lays it out.
bool IndentDocumentByInsertion(CXmlDoc& doc, std::u16string* message = nullptr);
