#pragma once
// Asset objects that hold file content: text and binary files, and data assets (registered classes read
// from JSON).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class TextAsset : public Object {
 public:
  explicit TextAsset(std::string data);

  // The content as text, without a UTF-8 byte order mark.
  const std::string& text() const { return text_; }
  // The content exactly as the file holds it.
  std::vector<uint8_t> bytes() const;
  size_t size() const { return text_.size() + (bom_ ? 3 : 0); }

 private:
  std::string text_;
  bool bom_ = false;
};

// An instance of a registered plain class (not an engine object) read from a ".asset" file; the asset
// shares it with whoever asks for it.
class DataAsset : public Object {
 public:
  explicit DataAsset(std::shared_ptr<Reflected> data) : data_(std::move(data)) {}

  const std::shared_ptr<Reflected>& data() const { return data_; }
  const TypeInfo* type() const { return data_ ? data_->GetType() : nullptr; }
  // The instance as a T (exact or derived), or null.
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(data_);
  }

 private:
  std::shared_ptr<Reflected> data_;
};

}  // namespace engine
