#pragma once

#include <string>

namespace store {

// A file made whole under a name of its own in the folder where it belongs, then put in its
// place in one step, never over a file that is there by then. Whoever looks at the path sees
// no file or the whole of it, never one half made: a second program making the same file at
// the same moment finds the first one's.
class NewFile {
public:
    // `kind` names what the file is in the refusal ("a party file"): a path that exists
    // already is refused at once, so nothing is made in vain.
    NewFile(std::string path, std::string kind);
    ~NewFile(); // a file never put in its place is removed, with its engine's side files
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // The name the file is made under.
    const std::string& makingPath() const { return making_; }
    // Flushes the made file to the disk and puts it in its place; raises the refusal when
    // another file took the path meanwhile (this one is then removed).
    void place();

private:
    [[noreturn]] void refuse() const;
    std::string path_;
    std::string kind_;
    std::string making_;
    bool placed_ = false;
};

} // namespace store
