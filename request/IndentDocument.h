// The request document re-indenter (Part 4.104 of piece-01).
#pragma once

class CXmlDoc;

// Lays the document out anew: every element on a line of its own, four blanks per level, end
// tags of elements with element children on lines of their own, CR LF after every line. The
// document becomes the freshly built one, its flags and cursor included (the cursor stands at
// the top level).
void IndentDocument(CXmlDoc& doc);
