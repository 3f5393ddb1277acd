#include "terminal/decoder.h"

#include "pc/keyboard.h"
#include "vga/cp437.h"

namespace term {

using keys::Key;
using keys::Named;
using keys::Stroke;

void Decoder::push(const uint8_t* bytes, size_t count) {
  // Decoded at once: only the state of an unfinished sequence is kept, so no
  // amount of input can overflow anything but the event queue.
  for (size_t i = 0; i < count; ++i) step(bytes[i]);
}

bool Decoder::next(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool Decoder::holding() const { return state_ != State::Ground; }

void Decoder::flush() {
  if (state_ == State::Ground) return;
  // A lone ESC is the Esc key; any other partial sequence or character is
  // dropped. Inside a paste the ESC is pasted text or the start of a cut end
  // marker, and is dropped too: a paste never gives a command.
  if (state_ == State::Escape && !in_paste_) emit_key(keys::key_stroke(Key::Esc, 0));
  // A paste comes as one burst. An escape still open after the burst has been
  // quiet that long means its end marker was cut; staying in the paste would
  // swallow Esc, the arrows and the mouse for good.
  if (state_ != State::Utf8) in_paste_ = false;
  state_ = State::Ground;
}

// A byte that ends a partial sequence without belonging to it is looked at
// again in the state that leaves, so a broken sequence never eats a key.
void Decoder::step(uint8_t byte) {
  for (;;) {
    switch (state_) {
      case State::Ground:
        if (in_paste_) {
          paste_ground(byte);
        } else {
          ground(byte);
        }
        return;
      case State::Escape:
        if (escape(byte)) return;
        break;
      case State::Csi:
        if (sequence_byte(byte, true)) return;
        break;
      case State::Ss3:
        if (sequence_byte(byte, false)) return;
        break;
      case State::LinuxKey:
        state_ = State::Ground;
        if (byte >= 0x40 && byte <= 0x7E) {
          Named named;
          if (!in_paste_ && keys::linux_key(byte, named)) emit_named(named.key, named.mods);
          return;
        }
        break;
      case State::X10Mouse:
        // Raw bytes, any value: the position is the byte minus 32.
        x10_[x10_count_++] = byte;
        if (x10_count_ == 3) {
          state_ = State::Ground;
          emit_mouse(x10_[0] - 32, x10_[1] - 32, x10_[2] - 32, false);
        }
        return;
      case State::Utf8:
        if (utf8_byte(byte)) return;
        break;
      case State::String:
        if (byte == 0x07 || byte == 0x18 || byte == 0x1A) {
          state_ = State::Ground;  // BEL ends it; CAN and SUB cancel it
        } else if (byte == 0x1B) {
          state_ = State::StringEscape;
        }
        return;
      case State::StringEscape:
        if (byte == '\\') {
          state_ = State::Ground;
          return;
        }
        // The string ended without its terminator; this ESC starts anew.
        state_ = State::Escape;
        break;
    }
  }
}

void Decoder::ground(uint8_t byte) {
  if (byte == 0x1B) {
    state_ = State::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    emit_key(keys::control(byte));
  } else if (byte < 0x7F) {
    emit_key(keys::typed(byte));
  } else {
    begin_utf8(byte);
  }
}

// Pasted text is typed, never obeyed: no shift flags, no control keys.
void Decoder::paste_ground(uint8_t byte) {
  bool after_cr = last_was_cr_;
  last_was_cr_ = byte == '\r';
  switch (byte) {
    case 0x1B:
      state_ = State::Escape;
      return;
    case '\r':
      emit_key(keys::key_stroke(Key::Enter, 0));
      return;
    case '\n':
      if (!after_cr) emit_key(keys::key_stroke(Key::Enter, 0));
      return;
    case '\t':
      emit_key(keys::key_stroke(Key::Tab, 0));
      return;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return;
  if (byte < 0x7F) {
    Stroke stroke = keys::typed(byte);
    stroke.shift = 0;
    emit_key(stroke);
    return;
  }
  begin_utf8(byte);
}

bool Decoder::escape(uint8_t byte) {
  if (in_paste_) {
    // Only the end marker matters; any other ESC in pasted text is dropped.
    if (byte == '[') {
      begin_sequence(State::Csi);
      return true;
    }
    state_ = State::Ground;
    return false;
  }
  switch (byte) {
    case '[':
      begin_sequence(State::Csi);
      return true;
    case 'O':
      begin_sequence(State::Ss3);
      return true;
    case ']':
    case 'P':
    case '_':
      state_ = State::String;  // OSC, DCS, APC: answers to queries, never keys
      return true;
    default:
      break;
  }
  state_ = State::Ground;
  if (byte >= 0x20 && byte < 0x7F) {
    emit_key(keys::alt_typed(byte));
    return true;
  }
  // Nothing starts with ESC and this byte: the ESC was the Esc key.
  emit_key(keys::key_stroke(Key::Esc, 0));
  return false;
}

void Decoder::begin_sequence(State state) {
  state_ = state;
  prefix_ = 0;
  intermediate_ = 0;
  malformed_ = false;
  first_ = true;
  param_count_ = 0;
  x10_count_ = 0;
}

// One byte of a CSI (csi) or SS3 sequence. The sequence is parsed as it
// comes; a malformed one is still read to its final byte, then dropped.
bool Decoder::sequence_byte(uint8_t byte, bool csi) {
  bool first = first_;
  first_ = false;
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (intermediate_ != 0) malformed_ = true;
    if (param_count_ == 0) {
      params_[0] = -1;
      param_count_ = 1;
    }
    if (byte == ';') {
      if (param_count_ == kMaxParams) {
        malformed_ = true;
      } else {
        params_[param_count_++] = -1;
      }
    } else {
      int& p = params_[param_count_ - 1];
      p = (p < 0 ? 0 : p * 10) + (byte - '0');
      if (p > kMaxParamValue) {
        p = kMaxParamValue;
        malformed_ = true;
      }
    }
    return true;
  }
  if (byte == ':') {  // sub-parameters: no key we know uses them
    malformed_ = true;
    return true;
  }
  if (byte >= 0x3C && byte <= 0x3F) {
    if (csi && first) {
      prefix_ = byte;
    } else {
      malformed_ = true;
    }
    return true;
  }
  if (byte >= 0x20 && byte <= 0x2F) {
    // rxvt ends "CSI code $" with what is an intermediate byte elsewhere.
    if (csi && byte == '$' && prefix_ == 0 && intermediate_ == 0 && param_count_ == 1 &&
        params_[0] >= 0) {
      state_ = State::Ground;
      finish_csi(byte);
      return true;
    }
    if (intermediate_ != 0) malformed_ = true;
    intermediate_ = byte;
    return true;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    if (csi && first && byte == '[') {
      state_ = State::LinuxKey;
      return true;
    }
    if (csi && first && byte == 'M' && !in_paste_) {
      state_ = State::X10Mouse;
      x10_count_ = 0;
      return true;
    }
    state_ = State::Ground;
    if (csi) {
      finish_csi(byte);
    } else {
      finish_ss3(byte);
    }
    return true;
  }
  // A control byte or a byte above ASCII cannot be in a sequence: what was
  // read is dropped and the byte is looked at again.
  state_ = State::Ground;
  return false;
}

int Decoder::param(int i, int fallback) const {
  if (i >= param_count_ || params_[i] < 0) return fallback;
  return params_[i];
}

bool Decoder::cell_pixels(int& width, int& height) const {
  if (answers_.cell_width > 0 && answers_.cell_height > 0) {
    width = answers_.cell_width;
    height = answers_.cell_height;
    return true;
  }
  if (answers_.area_width <= 0 || answers_.area_height <= 0 || cols_ <= 0 || rows_ <= 0) return false;
  width = answers_.area_width / cols_;
  height = answers_.area_height / rows_;
  return width > 0 && height > 0;
}

// The answers to the host's questions: DECRQM's for mode 1016 and the
// window reports of the cell and text area sizes. True when it was one.
bool Decoder::take_answer(uint8_t final_byte) {
  if (prefix_ == '?' && intermediate_ == '$' && final_byte == 'y') {
    if (malformed_ || param_count_ != 2 || param(0, -1) != 1016) return true;
    int ps = param(1, 0);
    answers_.pixel_mode = ps;
    int w = 0, h = 0;
    // 1 set, 3 set for good.
    pixels_ = (ps == 1 || ps == 3) && cell_pixels(w, h);
    return true;
  }
  if (prefix_ == 0 && intermediate_ == 0 && final_byte == 't') {
    if (malformed_ || param_count_ != 3) return true;
    int what = param(0, -1), h = param(1, 0), w = param(2, 0);
    if (what == 6) {
      answers_.cell_height = h;
      answers_.cell_width = w;
      ++answers_.cell_answers;
    } else if (what == 4) {
      answers_.area_height = h;
      answers_.area_width = w;
      ++answers_.area_answers;
    }
    return true;
  }
  return false;
}

void Decoder::finish_csi(uint8_t final_byte) {
  if (in_paste_) {
    if (malformed_ || intermediate_ != 0) return;
    if (final_byte == '~' && prefix_ == 0 && param_count_ == 1 && params_[0] == 201) in_paste_ = false;
    return;
  }
  if (take_answer(final_byte)) return;
  if (malformed_ || intermediate_ != 0) return;
  if (prefix_ == '<') {  // SGR mouse report, in cells or (mode 1016) pixels
    if ((final_byte == 'M' || final_byte == 'm') && param_count_ == 3) {
      if (pixels_) {
        emit_pixel_mouse(param(0, -1), param(1, -1), param(2, -1), final_byte == 'm');
      } else {
        emit_mouse(param(0, -1), param(1, -1), param(2, -1), final_byte == 'm');
      }
    }
    return;
  }
  if (prefix_ != 0) return;  // answers to queries: device attributes and the like

  Named named{};
  uint8_t mods = 0;
  if (final_byte == '~') {
    int code = param(0, -1);
    if (param_count_ == 1 && code == 200) {
      in_paste_ = true;
      paste_fresh_ = true;
      last_was_cr_ = false;
      return;
    }
    if (param_count_ < 1 || param_count_ > 2 || !keys::tilde_key(code, named)) return;
    if (param_count_ == 2 && !keys::xterm_modifiers(param(1, 1), mods)) return;
    emit_named(named.key, named.mods | mods);
    return;
  }
  if (keys::rxvt_suffix(final_byte, mods)) {
    if (param_count_ == 1 && keys::tilde_key(param(0, -1), named)) {
      emit_named(named.key, named.mods | mods);
    }
    return;
  }
  if (final_byte == 'M') {  // urxvt 1015 mouse report: button + 32, then col and row
    if (param_count_ == 3) emit_mouse(param(0, -1) - 32, param(1, -1), param(2, -1), false);
    return;
  }
  if (!keys::csi_final_key(final_byte, named)) return;
  if (param_count_ == 2 && param(0, 1) == 1) {
    if (!keys::xterm_modifiers(param(1, 1), mods)) return;
  } else if (param_count_ != 0) {
    return;
  }
  emit_named(named.key, named.mods | mods);
}

void Decoder::finish_ss3(uint8_t final_byte) {
  Named named{};
  if (malformed_ || intermediate_ != 0 || !keys::ss3_final_key(final_byte, named)) return;
  uint8_t mods = 0;
  // Modifiers come as SS3 1;m final, or in older terminals as SS3 m final.
  if (param_count_ == 1) {
    if (!keys::xterm_modifiers(param(0, 1), mods)) return;
  } else if (param_count_ == 2) {
    if (param(0, 1) != 1 || !keys::xterm_modifiers(param(1, 1), mods)) return;
  } else if (param_count_ != 0) {
    return;
  }
  emit_named(named.key, named.mods | mods);
}

void Decoder::begin_utf8(uint8_t lead) {
  // The ranges of the second byte rule out overlong forms, surrogates and
  // code points above U+10FFFF.
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    utf8_left_ = 1;
    code_point_ = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    utf8_left_ = 2;
    code_point_ = lead & 0x0Fu;
    if (lead == 0xE0) utf8_low_ = 0xA0;
    if (lead == 0xED) utf8_high_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    utf8_left_ = 3;
    code_point_ = lead & 0x07u;
    if (lead == 0xF0) utf8_low_ = 0x90;
    if (lead == 0xF4) utf8_high_ = 0x8F;
  } else {
    return;  // a stray continuation byte or a byte that never starts one
  }
  state_ = State::Utf8;
}

bool Decoder::utf8_byte(uint8_t byte) {
  if (byte < utf8_low_ || byte > utf8_high_) {
    state_ = State::Ground;  // the broken character is dropped, the byte kept
    return false;
  }
  code_point_ = code_point_ << 6 | (byte & 0x3Fu);
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (--utf8_left_ == 0) {
    state_ = State::Ground;
    // As Alt with the keypad gives it: the character byte alone, scan code 0.
    int ch = vga::unicode_to_cp437(code_point_);
    if (ch > 0) emit_key({static_cast<uint16_t>(ch), 0});
  }
  return true;
}

void Decoder::emit_named(Key key, uint8_t mods) { emit_key(keys::key_stroke(key, mods)); }

void Decoder::emit_key(Stroke stroke) {
  if (!stroke.known()) return;
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = stroke.word;
  event.shift = stroke.shift;
  if (in_paste_) {
    event.paste = paste_fresh_ ? pc::kPasted | pc::kPasteStart : pc::kPasted;
    paste_fresh_ = false;
  }
  events_.push_back(event);
}

// Pixels count from 1 at the text area's top-left, as cells do; the unit
// row is the eighth of the cell the pixel is in.
void Decoder::emit_pixel_mouse(int b, int x, int y, bool release) {
  int w = 0, h = 0;
  if (x < 1 || y < 1 || !cell_pixels(w, h)) return;
  int col = (x - 1) / w + 1, row = (y - 1) / h + 1;
  emit_mouse(b, col, row, release, (y - 1) % h * 8 / h);
}

// b as SGR reports it: buttons in bits 0-1 (3: none), 4/8/16 modifiers,
// 32 motion, 64 wheel, 128 the extra buttons.
void Decoder::emit_mouse(int b, int col, int row, bool release, int unit_row) {
  if (b < 0 || b > 255 || col < 1 || row < 1) return;
  if (b & 128) return;  // buttons 8-11: nothing here uses them
  InputEvent event;
  event.col = col;
  event.row = row;
  event.unit_row = unit_row;
  if (b & 64) {
    if (release || (b & 32)) return;
    event.kind = InputEvent::Kind::MousePress;
    event.button = MouseButton::Wheel;
    events_.push_back(event);
    return;
  }
  static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                             MouseButton::Right, MouseButton::None};
  event.button = kButtons[b & 3];
  if (b & 32) {
    event.kind = InputEvent::Kind::MouseMove;
  } else if (release || event.button == MouseButton::None) {
    event.kind = InputEvent::Kind::MouseRelease;
  } else {
    event.kind = InputEvent::Kind::MousePress;
  }
  events_.push_back(event);
}

}  // namespace term
