#pragma once
// Writing the page table of the custom entry screen to the form's page-mark
// database (the .FEP file; data entry reads it back).
namespace qv {
struct Quorvel;
// Deletes the file and, unless the page table is empty, creates it again with
// one record per page, numbered 0, 1, 2 ... in table order. A failure shows
// message 114 with the status and gives false.
bool save_page_marks(Quorvel& q);
}  // namespace qv
