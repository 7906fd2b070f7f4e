//! serde_json as the peer of the items benchmark: the same records, derived the way a Rust program would
//! declare them, read from our compact text (exactly: float_roundtrip) and written back compact into a fresh
//! String.
use serde::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, PartialEq)]
#[serde(rename_all = "lowercase")]
enum Kind {
    Wall,
    Line,
    Circle,
    Door,
    Window,
    Dim,
    Light,
    Air,
}

#[derive(Serialize, Deserialize, PartialEq)]
struct P2 {
    x: f64,
    y: f64,
}

#[derive(Serialize, Deserialize, PartialEq)]
struct Item {
    id: u32,
    kind: Kind,
    a: P2,
    b: P2,
    thick: f64,
    height: f64,
    sill: f64,
    host: u32,
    back_swing: bool,
    width: f64,
    depth: f64,
    angle: f64,
    offset: f64,
    rise: f64,
    z: f64,
    #[serde(default)]
    label: String,
}

#[derive(Serialize, Deserialize, PartialEq)]
struct Storey {
    name: String,
    level: f64,
    items: Vec<Item>,
}

#[derive(Serialize, Deserialize, PartialEq)]
pub struct Doc {
    storeys: Vec<Storey>,
}

/// The records of `len` bytes of JSON at `text`, or null when they do not read.
///
/// # Safety
/// `text` points to `len` readable bytes.
#[no_mangle]
pub unsafe extern "C" fn serde_peer_read(text: *const u8, len: usize) -> *mut Doc {
    let bytes = std::slice::from_raw_parts(text, len);
    match serde_json::from_slice::<Doc>(bytes) {
        Ok(d) => Box::into_raw(Box::new(d)),
        Err(_) => std::ptr::null_mut(),
    }
}

/// Writes the records compact into a fresh String, as serde_json::to_string does, and drops it; returns
/// its length.
///
/// # Safety
/// `doc` comes from serde_peer_read.
#[no_mangle]
pub unsafe extern "C" fn serde_peer_write(doc: *const Doc) -> usize {
    let text = serde_json::to_string(&*doc).unwrap();
    let n = text.len();
    std::hint::black_box(text);
    n
}

/// Whether the compact text of the records is byte for byte the `len` bytes at `text`.
///
/// # Safety
/// `doc` comes from serde_peer_read; `text` points to `len` readable bytes.
#[no_mangle]
pub unsafe extern "C" fn serde_peer_same(doc: *const Doc, text: *const u8, len: usize) -> bool {
    serde_json::to_vec(&*doc).unwrap() == std::slice::from_raw_parts(text, len)
}

/// # Safety
/// `doc` comes from serde_peer_read and is not used afterwards.
#[no_mangle]
pub unsafe extern "C" fn serde_peer_free(doc: *mut Doc) {
    if !doc.is_null() {
        drop(Box::from_raw(doc));
    }
}
