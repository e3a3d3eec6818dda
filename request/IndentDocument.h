// The request document re-indenter.
#pragma once

class CXmlDoc;

// Lays the document out anew: every element on a line of its own, four blanks per level, end
// tags of elements with element children on lines of their own, CR LF after every line. The
// document becomes the freshly built one, its flags included (XDOC_MODIFIED); its cursor is
// cleared (the top of the document).
void IndentDocument(CXmlDoc& doc);

// The step-by-step algorithm: the document is copied node by node into a new one with
// InsertNode and SetAttribute, white space recomputed. IndentDocument gives the same text, records
// and flags; for the documents the request builder makes it writes the new text straight away
// (much faster) and it falls back to this for anything else. Kept public as the reference of the
// tests and the fuzzer.
void IndentDocumentByInsertion(CXmlDoc& doc);
