// protoc plug-in that writes, per schema file, plain C++ message structs with their codecs.
//
// Parameters (comma-separated key=value): root_namespace, module_root, source_root; see
// Options for their defaults.

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <memory>
#include <utility>
#include <vector>

#include "emit.hpp"
#include "model.hpp"

namespace {

using namespace vudo_google_proto_generator;
namespace compiler = google::protobuf::compiler;

class MessageGenerator final : public compiler::CodeGenerator {
  public:
    bool Generate(const pb::FileDescriptor* file, const std::string& parameter,
                  compiler::GeneratorContext* context, std::string* error) const override {
        Options options;
        std::vector<std::pair<std::string, std::string>> params;
        compiler::ParseGeneratorParameter(parameter, &params);
        for (const auto& [key, value] : params) {
            if (key == "root_namespace") {
                options.root_namespace = value;
            } else if (key == "module_root") {
                options.module_root = value;
            } else if (key == "source_root") {
                options.source_root = value;
            } else {
                *error = "unknown parameter: " + key;
                return false;
            }
        }
        FileModel model;
        if (!build_model(file, options, model, *error)) return false;
        write(context, generated_base(file) + ".msg.hpp", emit_header(model));
        write(context, generated_base(file) + ".msg.cpp", emit_source(model));
        return true;
    }

  private:
    static void write(compiler::GeneratorContext* context, const std::string& name,
                      const std::string& text) {
        std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(context->Open(name));
        void* data = nullptr;
        int size = 0;
        std::size_t at = 0;
        while (at < text.size() && out->Next(&data, &size)) {
            const std::size_t n = std::min(text.size() - at, static_cast<std::size_t>(size));
            std::memcpy(data, text.data() + at, n);
            at += n;
            if (n < static_cast<std::size_t>(size)) out->BackUp(size - static_cast<int>(n));
        }
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    MessageGenerator generator;
    return compiler::PluginMain(argc, argv, &generator);
}
