#pragma once

#include <mutex>
#include <unordered_map>

namespace qfo {

// Values that only a few of millions of small objects need, kept beside them and found by the object's
// address, so that the objects stay small. An object keeps its address while it has a value here, and erases
// it before it goes. Any thread may use it; a value stays where it is until its owner's is erased.
template <class Value>
class TKeptBeside {
public:
    // The owner's value, nil when it has none.
    Value* Find(const void* owner) {
        const std::lock_guard lock(lock_);
        const auto found = values_.find(owner);
        return found == values_.end() ? nullptr : &found->second;
    }
    Value& Put(const void* owner, Value value) {
        const std::lock_guard lock(lock_);
        return values_.insert_or_assign(owner, std::move(value)).first->second;
    }
    void Erase(const void* owner) {
        const std::lock_guard lock(lock_);
        values_.erase(owner);
    }

private:
    std::mutex lock_;
    std::unordered_map<const void*, Value> values_;
};

} // namespace qfo
