#include "model.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "names.hpp"

namespace vudo_google_proto_generator {

namespace {

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
        s.replace(at, from.size(), to);
    }
    return s;
}

std::string package_path(const pb::FileDescriptor* file, std::string_view sep) {
    return replace_all(file->package(), ".", sep);
}

// The names of the message types that contain a type, outermost first.
std::vector<const pb::Descriptor*> parents(const pb::Descriptor* containing) {
    std::vector<const pb::Descriptor*> chain;
    for (auto* p = containing; p; p = p->containing_type()) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::string scope(const std::string& root, const pb::FileDescriptor* file,
                  const pb::Descriptor* containing) {
    std::string out = root;
    if (!file->package().empty()) out += "::" + package_path(file, "::");
    for (auto* p : parents(containing)) out += "::" + cpp_identifier(to_snake(p->name()));
    return out;
}

std::string module_scope(const Options& o, const pb::FileDescriptor* file,
                         const pb::Descriptor* containing) {
    std::string out = o.module_root;
    if (!file->package().empty()) out += "::" + package_path(file, "::");
    for (auto* p : parents(containing)) out += "::" + to_snake(p->name());
    return out;
}

std::string message_cpp(const Options& o, const pb::Descriptor* d) {
    return "::" + scope(o.root_namespace, d->file(), d->containing_type()) +
           "::" + to_upper_camel(d->name());
}

std::string enum_cpp(const Options& o, const pb::EnumDescriptor* d) {
    return "::" + scope(o.root_namespace, d->file(), d->containing_type()) +
           "::" + to_upper_camel(d->name());
}

bool comment_marks(const pb::FieldDescriptor* f, std::string_view mark) {
    pb::SourceLocation loc;
    return f->GetSourceLocation(&loc) && (loc.leading_comments.find(mark) != std::string::npos ||
                                          loc.trailing_comments.find(mark) != std::string::npos);
}

// Texts whose clear form must not reach logs: credentials by the words of the field's name,
// or a field whose comment says "(redacted)".
bool is_secret(const pb::FieldDescriptor* f) {
    if (f->type() != pb::FieldDescriptor::TYPE_STRING &&
        f->type() != pb::FieldDescriptor::TYPE_BYTES) {
        return false;
    }
    if (comment_marks(f, "(redacted)")) return true;
    static const std::set<std::string> kSecretWords = {
        "token",    "tokens", "sig",        "signature",   "secret",
        "password", "passwd", "credential", "credentials", "license"};
    static const std::set<std::string> kKeyOwners = {"private", "secret", "app",  "api",
                                                     "sdk",     "access", "auth", "encryption"};
    bool key = false;
    bool owner = false;
    for (const auto& w : split_words(f->name())) {
        std::string lw;
        for (char c : w) lw += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (kSecretWords.contains(lw)) return true;
        key = key || lw == "key";
        owner = owner || kKeyOwners.contains(lw);
    }
    return key && owner;
}

// URL texts whose user information and query values must not reach logs: a string field whose
// comment says "(redacted url)".
bool is_url(const pb::FieldDescriptor* f) {
    return f->type() == pb::FieldDescriptor::TYPE_STRING && comment_marks(f, "(redacted url)");
}

struct ScalarType {
    const char* kind;
    const char* value;
};

ScalarType scalar_type(pb::FieldDescriptor::Type t) {
    using F = pb::FieldDescriptor;
    switch (t) {
        case F::TYPE_DOUBLE:
            return {"Double", "double"};
        case F::TYPE_FLOAT:
            return {"Float", "float"};
        case F::TYPE_INT64:
            return {"Int64", "std::int64_t"};
        case F::TYPE_UINT64:
            return {"UInt64", "std::uint64_t"};
        case F::TYPE_INT32:
            return {"Int32", "std::int32_t"};
        case F::TYPE_FIXED64:
            return {"Fixed64", "std::uint64_t"};
        case F::TYPE_FIXED32:
            return {"Fixed32", "std::uint32_t"};
        case F::TYPE_BOOL:
            return {"Bool", "bool"};
        case F::TYPE_STRING:
            return {"String", "std::string"};
        case F::TYPE_BYTES:
            return {"Bytes", "std::vector<std::uint8_t>"};
        case F::TYPE_UINT32:
            return {"UInt32", "std::uint32_t"};
        case F::TYPE_ENUM:
            return {"Enum", "std::int32_t"};
        case F::TYPE_SFIXED32:
            return {"SFixed32", "std::int32_t"};
        case F::TYPE_SFIXED64:
            return {"SFixed64", "std::int64_t"};
        case F::TYPE_SINT32:
            return {"SInt32", "std::int32_t"};
        case F::TYPE_SINT64:
            return {"SInt64", "std::int64_t"};
        default:
            return {nullptr, nullptr};
    }
}

std::string bytes_literal(const std::string& bytes) {
    std::string out = "std::vector<std::uint8_t>{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    return out + "}";
}

// The declared default of a scalar, or the type's zero value; enums without a declared default
// take `enum_fallback` (their first value for required fields, 0 for oneof members).
std::string scalar_default(const pb::FieldDescriptor* f, bool first_enum_value) {
    using C = pb::FieldDescriptor;
    const bool has = f->has_default_value();
    switch (f->cpp_type()) {
        case C::CPPTYPE_INT32:
            return cpp_int32(has ? f->default_value_int32() : 0);
        case C::CPPTYPE_INT64:
            return cpp_int64(has ? f->default_value_int64() : 0);
        case C::CPPTYPE_UINT32:
            return cpp_uint32(has ? f->default_value_uint32() : 0);
        case C::CPPTYPE_UINT64:
            return cpp_uint64(has ? f->default_value_uint64() : 0);
        case C::CPPTYPE_FLOAT:
            return cpp_float(has ? f->default_value_float() : 0.0f);
        case C::CPPTYPE_DOUBLE:
            return cpp_double(has ? f->default_value_double() : 0.0);
        case C::CPPTYPE_BOOL:
            return has && f->default_value_bool() ? "true" : "false";
        case C::CPPTYPE_ENUM:
            if (has) return cpp_int32(f->default_value_enum()->number());
            return cpp_int32(first_enum_value ? f->enum_type()->value(0)->number() : 0);
        case C::CPPTYPE_STRING:
            if (!has || f->default_value_string().empty()) return "";
            if (f->type() == pb::FieldDescriptor::TYPE_BYTES)
                return bytes_literal(f->default_value_string());
            return cpp_string_literal(f->default_value_string());
        default:
            return "";
    }
}

// Strongly connected components of the containment graph of message types.
class Cycles {
  public:
    // Whether `a` and `b` lie on one cycle (a message reaching itself counts).
    bool same_cycle(const pb::Descriptor* a, const pb::Descriptor* b) {
        visit(a);
        visit(b);
        return component_[a] == component_[b] && cyclic_[component_[a]];
    }
    bool recursive(const pb::Descriptor* d) {
        visit(d);
        return cyclic_[component_[d]];
    }
    // Whether no cycle is reachable from the message.
    bool acyclic_below(const pb::Descriptor* d) {
        visit(d);
        return !reaches_cycle_[component_[d]];
    }

  private:
    static std::vector<const pb::Descriptor*> edges(const pb::Descriptor* d) {
        std::vector<const pb::Descriptor*> out;
        for (int i = 0; i < d->field_count(); ++i) {
            if (auto* m = d->field(i)->message_type()) out.push_back(m);
        }
        return out;
    }
    void visit(const pb::Descriptor* d) {
        if (!index_.contains(d)) strong(d);
    }
    void strong(const pb::Descriptor* v) {
        index_[v] = low_[v] = next_++;
        stack_.push_back(v);
        on_stack_.insert(v);
        for (auto* w : edges(v)) {
            if (!index_.contains(w)) {
                strong(w);
                low_[v] = std::min(low_[v], low_[w]);
            } else if (on_stack_.contains(w)) {
                low_[v] = std::min(low_[v], index_[w]);
            }
        }
        if (low_[v] != index_[v]) return;
        const int id = static_cast<int>(cyclic_.size());
        std::vector<const pb::Descriptor*> members;
        for (;;) {
            auto* w = stack_.back();
            stack_.pop_back();
            on_stack_.erase(w);
            component_[w] = id;
            members.push_back(w);
            if (w == v) break;
        }
        bool cyclic = members.size() > 1;
        for (auto* w : edges(v)) cyclic = cyclic || w == v;
        bool reaches = cyclic;
        for (auto* m : members) {
            for (auto* w : edges(m)) {
                if (component_[w] != id) reaches = reaches || reaches_cycle_[component_[w]];
            }
        }
        cyclic_.push_back(cyclic);
        reaches_cycle_.push_back(reaches);
    }

    std::map<const pb::Descriptor*, int> index_, low_, component_;
    std::vector<const pb::Descriptor*> stack_;
    std::set<const pb::Descriptor*> on_stack_;
    std::vector<bool> cyclic_, reaches_cycle_;
    int next_ = 0;
};

void collect(const pb::Descriptor* d, std::vector<const pb::Descriptor*>& messages,
             std::vector<const pb::EnumDescriptor*>& enums) {
    messages.push_back(d);
    for (int i = 0; i < d->enum_type_count(); ++i) enums.push_back(d->enum_type(i));
    for (int i = 0; i < d->nested_type_count(); ++i) collect(d->nested_type(i), messages, enums);
}

// The file's generator options: comment lines "generator option: <key> = <value>" above its
// syntax or package statement. json_names is "code" (the default: JSON keys are the snake-case
// code names) or "declared" (JSON keys are the names as the schema declares them); oneofs is
// "first" (the default: an absent oneof holds its first alternative) or "absent" (it holds none,
// as the earlier message set of the interface's add-on reads and writes its commands).
bool read_file_options(const pb::FileDescriptor* file, bool& declared_json_names,
                       bool& absent_oneofs, std::string& error) {
    static constexpr std::string_view kMark = "generator option:";
    // Paths of FileDescriptorProto's package (2) and syntax (12) statements.
    for (const int statement : {2, 12}) {
        pb::SourceLocation loc;
        if (!file->GetSourceLocation({statement}, &loc)) continue;
        std::vector<std::string> comments = loc.leading_detached_comments;
        comments.push_back(loc.leading_comments);
        for (const auto& comment : comments) {
            for (std::size_t at = comment.find(kMark); at != std::string::npos;
                 at = comment.find(kMark, at + 1)) {
                std::string line = comment.substr(at + kMark.size());
                line = line.substr(0, line.find('\n'));
                std::string key, value;
                const auto eq = line.find('=');
                if (eq != std::string::npos) {
                    for (char c : line.substr(0, eq)) key += c == ' ' ? "" : std::string(1, c);
                    for (char c : line.substr(eq + 1)) value += c == ' ' ? "" : std::string(1, c);
                }
                if (key == "json_names" && (value == "declared" || value == "code")) {
                    declared_json_names = value == "declared";
                } else if (key == "oneofs" && (value == "absent" || value == "first")) {
                    absent_oneofs = value == "absent";
                } else {
                    error = file->name() + ": unknown generator option:" + line;
                    return false;
                }
            }
        }
    }
    return true;
}

// Whether the members of typed oneof access name no field or oneof of the message (the other
// members that a message gets have names no field takes, see cpp_identifier).
bool oneof_access_names_free(const MessageInfo& m, std::string& error) {
    std::set<std::string> taken;
    for (const auto& f : m.fields) taken.insert(f.cpp_name);
    for (const auto& o : m.oneofs) taken.insert(o.cpp_name);
    auto free = [&](const std::string& name) {
        if (!taken.contains(name)) return true;
        error = m.d->full_name() + ": the oneof member " + name + " is the name of a field";
        return false;
    };
    for (const auto& o : m.oneofs) {
        if (!free(has_member(o))) return false;
        for (const auto& f : o.members) {
            if (!free(holds_member(f)) || !free(emplace_member(f))) return false;
        }
    }
    return true;
}

}  // namespace

std::string generated_base(const pb::FileDescriptor* file) {
    std::string name = file->name();
    if (name.size() > 6 && name.ends_with(".proto")) name.resize(name.size() - 6);
    return name;
}

bool build_model(const pb::FileDescriptor* file, const Options& o, FileModel& out,
                 std::string& error) {
    if (file->syntax() != pb::FileDescriptor::SYNTAX_PROTO2) {
        error = file->name() + ": only proto2 files are served";
        return false;
    }
    bool declared_json_names = false;
    bool absent_oneofs = false;
    if (!read_file_options(file, declared_json_names, absent_oneofs, error)) return false;
    out.d = file;
    out.header_path = generated_base(file) + ".msg.hpp";
    out.source_path = o.source_root + package_path(file, "/");
    for (int i = 0; i < file->dependency_count(); ++i) {
        out.imports.push_back(generated_base(file->dependency(i)) + ".msg.hpp");
    }

    std::vector<const pb::Descriptor*> messages;
    std::vector<const pb::EnumDescriptor*> enums;
    for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i));
    for (int i = 0; i < file->message_type_count(); ++i)
        collect(file->message_type(i), messages, enums);

    for (auto* e : enums) {
        EnumInfo info;
        info.d = e;
        info.cpp_name = to_upper_camel(e->name());
        info.cpp_namespace = scope(o.root_namespace, file, e->containing_type());
        info.full_type = enum_cpp(o, e);
        info.module_path = module_scope(o, file, e->containing_type());
        out.enums.push_back(std::move(info));
    }

    Cycles cycles;
    std::map<const pb::Descriptor*, MessageInfo> infos;
    for (auto* d : messages) {
        MessageInfo m;
        m.d = d;
        m.cpp_name = to_upper_camel(d->name());
        m.cpp_namespace = scope(o.root_namespace, file, d->containing_type());
        m.nested_namespace = m.cpp_namespace + "::" + cpp_identifier(to_snake(d->name()));
        m.full_type = message_cpp(o, d);
        m.module_path = module_scope(o, file, d->containing_type());
        m.nested_module_path = m.module_path + "::" + to_snake(d->name());
        m.recursive = cycles.recursive(d);
        m.ordered = cycles.acyclic_below(d);

        auto field_info = [&](const pb::FieldDescriptor* f) -> bool {
            FieldInfo fi;
            fi.d = f;
            fi.name = to_snake(f->name());
            fi.json_name = declared_json_names ? f->name() : fi.name;
            fi.cpp_name = cpp_identifier(fi.name);
            fi.alt_name = to_upper_camel(f->name());
            fi.secret = is_secret(f);
            fi.url = !fi.secret && is_url(f);
            if (f->is_map()) {
                error = f->full_name() + ": map fields are not served";
                return false;
            }
            if (f->type() == pb::FieldDescriptor::TYPE_GROUP) {
                error = f->full_name() + ": groups are not served";
                return false;
            }
            if (f->real_containing_oneof()) {
                fi.label = Label::Member;
            } else if (f->is_repeated()) {
                fi.label = Label::Repeated;
            } else if (f->is_required()) {
                fi.label = Label::Required;
            } else {
                fi.label = Label::Optional;
            }
            if (f->type() == pb::FieldDescriptor::TYPE_MESSAGE) {
                fi.is_message = true;
                fi.message_type = message_cpp(o, f->message_type());
                fi.indirect =
                    fi.label != Label::Repeated && cycles.same_cycle(d, f->message_type());
                if (fi.indirect && fi.label == Label::Required) {
                    error = f->full_name() +
                            ": a required field cannot make its message contain itself";
                    return false;
                }
                fi.value_type = fi.indirect
                                    ? "::vudo_google_proto::Indirect<" + fi.message_type + ">"
                                    : fi.message_type;
            } else {
                const ScalarType st = scalar_type(f->type());
                fi.value_type = st.value;
                if (f->type() == pb::FieldDescriptor::TYPE_ENUM) {
                    fi.enum_type = enum_cpp(o, f->enum_type());
                    fi.kind = "::vudo_google_proto::kind::Enum<" + fi.enum_type + ">";
                    const auto* dv =
                        f->has_default_value() ? f->default_value_enum() : f->enum_type()->value(0);
                    fi.read_default = cpp_int32(dv->number());
                } else {
                    fi.kind = std::string("::vudo_google_proto::kind::") + st.kind;
                }
                fi.default_expr = scalar_default(f, fi.label != Label::Member);
            }
            if (fi.label == Label::Member) {
                m.oneofs.back().members.push_back(std::move(fi));
            } else {
                m.fields.push_back(std::move(fi));
            }
            return true;
        };

        for (int i = 0; i < d->field_count(); ++i) {
            if (!d->field(i)->real_containing_oneof() && !field_info(d->field(i))) return false;
        }
        for (int i = 0; i < d->real_oneof_decl_count(); ++i) {
            const auto* od = d->oneof_decl(i);
            OneofInfo oi;
            oi.d = od;
            oi.name = to_snake(od->name());
            oi.json_name = declared_json_names ? od->name() : oi.name;
            oi.cpp_name = cpp_identifier(oi.name);
            oi.type_name = to_upper_camel(od->name());
            oi.alt_namespace = m.nested_namespace + "::" + cpp_identifier(oi.name);
            oi.variant_type = "::" + m.nested_namespace + "::" + oi.type_name;
            oi.module_path = m.nested_module_path;
            oi.min_number = od->field(0)->number();
            oi.starts_absent = absent_oneofs;
            m.oneofs.push_back(std::move(oi));
            for (int k = 0; k < od->field_count(); ++k) {
                m.oneofs.back().min_number =
                    std::min(m.oneofs.back().min_number, od->field(k)->number());
                if (!field_info(od->field(k))) return false;
            }
            if (m.oneofs.back().members.front().indirect) {
                error = od->full_name() +
                        ": the default member of a oneof cannot make its message "
                        "contain itself";
                return false;
            }
        }
        if (!oneof_access_names_free(m, error)) return false;
        infos.emplace(d, std::move(m));
    }

    // Each message after the messages it holds by value: depth-first over fields of this file.
    std::set<const pb::Descriptor*> done, active;
    std::function<void(const pb::Descriptor*)> place = [&](const pb::Descriptor* d) {
        if (done.contains(d) || active.contains(d)) return;
        active.insert(d);
        for (int i = 0; i < d->field_count(); ++i) {
            auto* t = d->field(i)->message_type();
            if (t && t->file() == file && !cycles.same_cycle(d, t)) place(t);
        }
        active.erase(d);
        done.insert(d);
        out.messages.push_back(std::move(infos.at(d)));
    };
    for (auto* d : messages) place(d);
    return true;
}

}  // namespace vudo_google_proto_generator
