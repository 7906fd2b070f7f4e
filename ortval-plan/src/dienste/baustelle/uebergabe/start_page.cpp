/*
 * Produces the offline start page by writing one JSON record into a fixed HTML template. The
 * record holds the plan index and its package key; the page's script reads it as DATA, fills the
 * sheet list and the check points from it, and compares a chosen index or PDF with its digests.
 * The reply form copies project, number, digests and key from the record into the file it saves,
 * which is how a reply names the package it answers. The record is escaped for its place inside a
 * script element before it is inserted, so the script sees the same values as the index.
 */
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"

namespace ortval::baustelle {
namespace {

// The page loads nothing and sends nothing; its one data record replaces the marker in the script.
constexpr std::string_view page_template = R"PAGE(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'; connect-src 'none'">
<title>ORTVAL · Baustelle</title>
<style>
body{margin:0;font-family:"Segoe UI",system-ui,sans-serif;background:#eef2f5;color:#172b3b}
header{background:#101b2c;color:#fff;padding:12px 24px;display:flex;gap:16px;align-items:baseline}
header b{letter-spacing:.12em}header span{color:#9fb3c3}
main{max-width:1160px;margin:0 auto;padding:20px;display:grid;grid-template-columns:1fr 1.15fr;gap:18px}
.index{grid-row:span 2}
@media(max-width:820px){main{grid-template-columns:1fr}.index{grid-row:auto}}
.head{grid-column:1/-1}.card{background:#fff;border-radius:8px;padding:16px 18px;box-shadow:0 1px 3px #0002}
h1{margin:4px 0 10px;font-size:26px}h2{font-size:17px;margin:0 0 10px}.meta{color:#526775}
a,button.primary,.button{color:#fff;background:#007488;border:0;border-radius:6px;padding:8px 14px;text-decoration:none;display:inline-block;cursor:pointer}
.rows a{display:flex;gap:12px;background:none;color:#172b3b;border-bottom:1px solid #d8e1e9;border-radius:0;padding:7px 0}
.rows a span:last-child{margin-left:auto;color:#007488}.tag{float:right;color:#007488;font-weight:600}
.hint{color:#526775;font-size:13px}.warn{color:#8a4b12;background:#fdf3e7;padding:6px 8px;border-radius:4px}
label{display:block;margin:8px 0 3px;font-weight:600}.muted{color:#526775;font-weight:400}
input,select,textarea{width:100%;box-sizing:border-box;padding:6px;border:1px solid #bdced4;border-radius:4px;font:inherit}
footer{grid-column:1/-1;color:#526775;font-size:13px;text-align:center}
</style>
</head>
<body>
<header><b>ORTVAL</b><span>Baustelle · Offline</span></header>
<noscript><p class="warn">Für das Rückmeldeformular bitte JavaScript lokal aktivieren. Das Planbuch liegt als PDF im selben Ordner.</p></noscript>
<main>
<section class="head"><div class="meta" id="meta"></div><h1 id="label"></h1>
<a href="Planbuch.pdf" target="_blank" rel="noopener">Planbuch öffnen ↗</a></section>
<section class="card index"><h2>Planindex <span class="tag" id="tag"></span></h2><div class="rows" id="rows"></div>
<p class="hint">Für den aktuellen Stand das zuletzt erhaltene Planindex.json auswählen. Das Paket selbst kennt nur seine eigene Ausgabe.</p>
<label>Index vergleichen<input type="file" id="cmp" accept=".json"></label><div id="cmpState"></div>
<label>PDF prüfen<input type="file" id="pdf" accept=".pdf"></label><div id="pdfState"></div>
<details><summary>Prüfsummen ansehen</summary><pre id="sums"></pre></details></section>
<section class="card"><h2 id="pointsHead"></h2>
<p class="hint">Ein Prüfpunkt verbindet die Antwort mit dem betreffenden Bauteil. Bei fehlender Blattzuordnung bitte das Blatt selbst wählen.</p>
<label>Bezug<select id="point"><option value="">Ohne Prüfpunkt</option></select></label>
<p id="pointNote" class="hint" hidden></p>
<label id="objectRow" hidden>Bauteilkennung<select id="object"></select></label>
<p><a id="bcf" href="Pruefpunkte.bcfzip" download hidden>Offene BCF-Themen sichern</a></p></section>
<section class="card"><h2>Rückmeldung erstellen</h2>
<form id="form">
<label>Eintrag<select id="category"><option>Mangel</option><option>Protokoll</option><option>Bautagebuch</option></select></label>
<label>Datum<input type="date" id="date" min="1000-01-01" max="9999-12-31" required></label>
<label>Blatt und Index<select id="page" required></select></label>
<label>Erfasst von<input id="author" maxlength="100" placeholder="Name oder Kürzel" required></label>
<label>Ort<input id="place" maxlength="160" placeholder="z. B. EG, Eingang" required></label>
<label>Kurzbezeichnung<input id="title" maxlength="160" required></label>
<label id="textLabel">Beobachtung</label><textarea id="text" rows="5" maxlength="4000" required></textarea>
<label>Zuständig <span class="muted">· optional</span><input id="owner" maxlength="100"></label>
<label>Frist <span class="muted">· optional</span><input type="date" id="due" max="9999-12-31"></label>
<p><button class="primary" id="save" type="submit">Rückmeldung als Datei sichern</button></p>
<div id="formState"></div></form>
<p class="hint">Die JSON-Datei lokal an die Planungsstelle weitergeben. Eingaben bleiben bis zum Schließen der Seite im Formular. Kein automatischer Versand.</p>
</section>
<footer>Prüfstand für die Abstimmung · Ausführungsfreigabe gesondert klären. Der Rückkanal ändert keine Pläne oder Prüfpunktzustände.</footer>
</main>
<script>
"use strict";
const DATA = /*ORTVAL_DATA*/null;
(function () {
  if (!DATA) return;
  const I = DATA.index, $ = (id) => document.getElementById(id);
  const two = (n) => String(n).padStart(2, "0");
  const say = (id, text, warn) => { const e = $(id); e.textContent = text; e.className = warn ? "warn" : "hint"; };
  const d = I.date.split("-");
  $("meta").textContent = [I.code, d[2] + "." + d[1] + "." + d[0], I.pages.length + (I.pages.length === 1 ? " Blatt" : " Blätter")].join("   ·   ");
  $("label").textContent = I.label;
  $("tag").textContent = "AUSGABE " + two(I.number);
  I.pages.forEach((p, i) => {
    const a = document.createElement("a");
    a.href = "Planbuch.pdf#page=" + (i + 1); a.target = "_blank"; a.rel = "noopener";
    for (const t of [p.nr, p.name, "Index " + p.index + " ↗"]) { const s = document.createElement("span"); s.textContent = t; a.appendChild(s); }
    $("rows").appendChild(a);
    const o = document.createElement("option"); o.value = String(i); o.textContent = [p.nr, p.name, p.index].join(" · ");
    $("page").appendChild(o);
  });
  $("sums").textContent = "SHA-256 · PDF\n" + I.pdf + "\n\nSHA-256 · Planausgabe\n" + I.manifest;
  $("pointsHead").textContent = "Offene Prüfpunkte · " + I.points.length;
  I.points.forEach((p, i) => { const o = document.createElement("option"); o.value = String(i); o.textContent = p.title; $("point").appendChild(o); });
  $("bcf").hidden = !I.bcf;
  const point = () => $("point").value === "" ? null : I.points[Number($("point").value)];
  $("point").onchange = () => {
    const p = point();
    $("pointNote").hidden = !p; $("objectRow").hidden = !p || p.objects.length === 0; $("page").disabled = false;
    $("object").textContent = "";
    if (!p) return;
    $("pointNote").textContent = p.note + (p.objects.length ? "" : " · Kein Objektbezug angegeben.");
    for (const ref of p.objects) { const o = document.createElement("option"); o.textContent = ref; $("object").appendChild(o); }
    const k = p.page == null ? -1 : I.pages.findIndex((x) => x.nr === p.page);
    if (k >= 0) { $("page").value = String(k); $("page").disabled = true; }
  };
  const labels = { Bautagebuch: "Wetter, Personal, Leistungen und Unterbrechungen", Protokoll: "Vereinbarung und nächste Schritte", Mangel: "Feststellung und Klärungsbedarf" };
  const relabel = () => { $("textLabel").textContent = labels[$("category").value]; };
  $("category").onchange = relabel; relabel();
  $("date").value = new Date().toISOString().slice(0, 10);
  // The office refuses a reply whose deadline lies before its date, so the form does too.
  const dueFloor = () => { $("due").min = $("date").value || "1000-01-01"; };
  $("date").onchange = dueFloor; dueFloor();
  const hex = /^[0-9a-fA-F]{64}$/;
  $("cmp").onchange = async () => {
    const f = $("cmp").files[0]; if (!f) return;
    let o = null;
    try { if (f.size <= 8388608) o = JSON.parse(await f.text()); } catch (e) { o = null; }
    if (!o || o.schema !== 1 || !Number.isInteger(o.number) || o.number < 1 || !o.project || !hex.test(o.manifest || "") ||
        !hex.test(o.pdf || "") || !Array.isArray(o.pages) || o.pages.length === 0)
      return say("cmpState", "Bitte eine gültige Datei Planindex.json wählen.", true);
    if (o.project !== I.project) return say("cmpState", "Der Index gehört zu einem anderen Projekt.", true);
    // Digests name the same bytes in either case.
    const same = (a, b) => a.toLowerCase() === b.toLowerCase();
    if (o.number === I.number && same(o.manifest, I.manifest) && same(o.pdf, I.pdf)) return say("cmpState", "Beide Indizes nennen denselben Planstand.", false);
    const head = o.number > I.number ? "Dieses Planbuch ist veraltet." : o.number < I.number ? "Der Vergleichsindex ist älter." : "Abweichende Ausgabe mit derselben Nummer.";
    say("cmpState", head + " Vergleich mit Ausgabe " + two(o.number) + ". Vor der Ausführung abgleichen.", true);
  };
  $("pdf").onchange = async () => {
    const f = $("pdf").files[0]; if (!f) return;
    $("save").disabled = true;
    try {
      if (f.size > 100663296) throw new Error("size");
      const sum = Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", await f.arrayBuffer()))).map((b) => b.toString(16).padStart(2, "0")).join("");
      if ($("pdf").files[0] !== f) return;
      const ok = sum === I.pdf.toLowerCase();
      say("pdfState", ok ? "PDF und Prüfsumme stimmen überein." : "Diese Zeichnung gehört nicht zur Ausgabe. Bitte die PDF-Datei prüfen.", !ok);
      $("save").disabled = !ok;
    } catch (e) {
      if ($("pdf").files[0] === f) say("pdfState", "PDF konnte nicht geprüft werden. Datei erneut wählen oder in einem aktuellen Browser öffnen.", true);
    }
  };
  $("form").onsubmit = (ev) => {
    ev.preventDefault();
    const v = (id) => $(id).value.trim();
    if (!v("author") || !v("place") || !v("title") || !v("text")) return say("formState", "Bitte alle Pflichtfelder ausfüllen.", true);
    try {
      const id = Array.from(crypto.getRandomValues(new Uint8Array(16))).map((b) => b.toString(16).padStart(2, "0")).join("");
      const p = point(), page = I.pages[Number($("page").value)];
      const reply = { schema: 1, id: id, project: I.project, number: I.number, manifest: I.manifest, pdf: I.pdf, package: DATA.key,
        page: page.nr, index: page.index, point: p ? p.key : null, object: p && p.objects.length ? $("object").value : null,
        category: $("category").value, date: v("date"), author: v("author"), place: v("place"), title: v("title"), text: v("text"),
        owner: v("owner"), due: v("due") };
      const url = URL.createObjectURL(new Blob([JSON.stringify(reply, null, 2)], { type: "application/json" }));
      const a = document.createElement("a");
      a.href = url; a.download = "Rueckmeldung-" + two(I.number) + "-" + id.slice(0, 8) + ".json";
      document.body.appendChild(a); a.click(); a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 30000);
      say("formState", "Datei vorbereitet. Bitte im Download-Ordner prüfen und separat weitergeben.", false);
    } catch (e) {
      say("formState", "Datei konnte nicht erstellt werden. Eingaben bleiben im Formular. Lokales Speichern im Browser prüfen.", true);
    }
  };
})();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The index must be final when this is called: its key is computed here, and a later change to the
// index would leave the page with a key that no longer fits the rest of the package. The function
// does not check the index itself; write_site_package validates it beforehand. A failure to encode
// or to compute the key is passed on, and no page is returned.
grundlage::Result<std::string> build_site_start_html(const Index& index) {
  // The script uses the JSON member names directly, such as I.pages, p.nr or p.objects, so
  // renaming a member in the encoding breaks the page without any compile error. Order counts as
  // well: sheet i is linked to Planbuch.pdf#page=i+1, and the options of the sheet and point lists
  // carry positions in these arrays as their values.
  auto written = grundlage::json::write(index);
  if (!written) return std::unexpected(written.error());
  // The same function stands behind package_key, so the key in the page equals the one in the
  // package manifest for the same index. The form writes it into the reply's package field.
  auto key = package_fingerprint(index);
  if (!key) return std::unexpected(key.error());
  // The index is already JSON and is inserted as it stands. The key is only put between quotes, so
  // it must not contain a character that JSON would have to escape. The result has the form
  // {"index":{...},"key":"..."} and serves as a JavaScript object literal too. It has to be
  // inline, because the page's content policy blocks connections and so the script could not fetch
  // Planindex.json.
  const std::string record = "{\"index\":" + *written + ",\"key\":\"" + *key + "\"}";
  std::string safe;
  // A lower bound only: an escaped <, > or & grows from one byte to six, a line separator from
  // three to six, and the string then grows by itself.
  safe.reserve(record.size());
  // Works on bytes, not characters. This is enough because in UTF-8 the bytes of <, > and & never
  // occur inside a longer sequence. In JSON these three characters stand only within strings,
  // never in the structure, so replacing them wherever they occur leaves the record valid.
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '<') {
      safe += "\\u003c";
    } else if (c == '>') {
      // Escaped along with < so that no closing mark such as --> can form in the record either.
      safe += "\\u003e";
    } else if (c == '&') {
      // Script content is not decoded for entities, so a plain & would stay as it is there; the
      // escape keeps the record free of entity-like text if the page is handled as ordinary
      // markup.
      safe += "\\u0026";
    } else if (record.compare(i, 3, "\xE2\x80\xA8") == 0 || record.compare(i, 3, "\xE2\x80\xA9") == 0) {
      // The two matches are U+2028 and U+2029, which JSON allows in strings but older JavaScript
      // treats as line ends that break a string literal. They differ only in the third byte, A8 or
      // A9. Reading i + 2 stays within the record: near the end compare sees fewer than three
      // bytes and cannot match. A character such as „ shares the first two bytes but not the
      // third, so it is copied unchanged.
      safe += record[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // The loop's own step adds one more, so all three bytes are passed. Without this, the two
      // remaining bytes would be copied as a broken sequence.
      i += 2;
    } else {
      // Bytes of other multi-byte characters pass through here one at a time and stay in order, so
      // umlauts arrive intact in the page, which declares UTF-8.
      safe += c;
    }
  }
  // A fresh copy for each call; the template itself is constant.
  std::string page(page_template);
  // Includes the word null, so the record replaces both and the line reads const DATA = {...};.
  // The unfilled template is valid script as well: DATA is null and the script returns at once.
  // The text must match the template letter for letter, otherwise find returns npos and replace
  // throws std::out_of_range.
  constexpr std::string_view marker = "/*ORTVAL_DATA*/null";
  // The position is looked up before the record goes in, so text inside the index that resembles
  // the marker has no effect. Only the first occurrence is replaced, which is the one in the
  // script.
  page.replace(page.find(marker), marker.size(), safe);
  return page;
}

}  // namespace ortval::baustelle
