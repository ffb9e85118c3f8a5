#pragma once

namespace engine {

// Base of every shared engine object: an intrusive reference count.
// A new object starts at count 0; the first RefPtr that takes it makes it 1.
// The object deletes itself when the count drops back to 0.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    // Drops one reference; deletes the object when none is left.
    void release() {
        if (--refCount_ <= 0) delete this;
    }
    int getReferenceCount() const { return refCount_; }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    int refCount_ = 0;
};

}  // namespace engine
