#pragma once

namespace testing_support {

// Runs the current thread bound by file permissions as any user is, root included (without
// root's power to write and read past them), for its lifetime. Nothing changes for a user
// who is not root.
class BoundByPermissions {
public:
    BoundByPermissions();
    ~BoundByPermissions();
    BoundByPermissions(const BoundByPermissions&) = delete;
    BoundByPermissions& operator=(const BoundByPermissions&) = delete;

private:
    bool dropped_ = false;
};

} // namespace testing_support
