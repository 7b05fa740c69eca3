#pragma once
// The Standard tools' string table: captions and step prompts by their ids. The texts are
// written here in UTF-8 and handed to the host as CP932.

// The CP932 text of the id, converted once and kept for the library's life; an empty text for
// an id the table does not hold.
const char* StandardString(int id);
// The same text in UTF-8; null for an unknown id.
const char* StandardStringUtf8(int id);
