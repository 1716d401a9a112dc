#pragma once
// A sound asset: the name the game asks for ("se/go") and the file that holds it.
// Clips are shared and immutable; the backend decodes a clip on first use and
// keeps the decoded data for the rest of the run.
#include <memory>
#include <string>

class AudioClip {
public:
    AudioClip(std::string name, std::string file)
        : name_(std::move(name)), file_(std::move(file)) {}

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }

private:
    std::string name_;
    std::string file_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;
