// The player view on a device at the table: the state the master's program pushes through a
// WebSocket at every change, or reads by a plain GET every 2 s while the socket is not open.
// Everything shown is set as text, never as markup: the names come from the party file.
"use strict";

(function () {
    const base = location.pathname.replace(/\/+$/, "");
    const stateAddress = base + "/state";
    const socketAddress =
        (location.protocol === "https:" ? "wss://" : "ws://") + location.host + base + "/socket";
    const pollEvery = 2000;

    const round = document.getElementById("round");
    const connection = document.getElementById("connection");
    const turn = document.getElementById("turn");
    const order = document.getElementById("order");
    const empty = document.getElementById("empty");

    let shownTurn = null; // the round and whose turn it is, as last shown
    let socket = null;
    let socketOpen = false;
    let pollTimer = null;
    let retryTimer = null;

    function element(tag, className, text) {
        const e = document.createElement(tag);
        if (className) e.className = className;
        if (text !== undefined) e.textContent = text;
        return e;
    }

    function entryElement(entry) {
        const item = element("li", "entry" + (entry.currentTurn ? " current" : ""));
        if (entry.currentTurn) item.setAttribute("aria-current", "true");
        item.appendChild(element("span", "spoken", entry.sentence + "."));
        const shown = element("div", "shown");
        shown.setAttribute("aria-hidden", "true");
        const line = element("div", "line");
        if (entry.currentTurn) line.appendChild(element("span", "marker", "\u25B6"));
        line.appendChild(element("span", "name", entry.name || "Unnamed"));
        if (entry.pc) {
            line.appendChild(element("span", "hit-points", entry.hitPoints));
            if (entry.temporary) line.appendChild(element("span", "temporary", entry.temporary));
        } else {
            line.appendChild(element("span", "status " + entry.health, entry.status));
        }
        shown.appendChild(line);
        if (entry.pc && typeof entry.fill === "number") {
            const bar = element("div", "bar");
            const fill = element("div", "fill" + (entry.health === "healthy" ? "" : " hurt"));
            fill.style.width = Math.max(0, Math.min(100, entry.fill * 100)) + "%";
            bar.appendChild(fill);
            shown.appendChild(bar);
        }
        if (entry.conditions && entry.conditions.length)
            shown.appendChild(element("div", "conditions", entry.conditions.join(", ")));
        // Each effect on a line of its own, with what ends it.
        if (Array.isArray(entry.effects))
            for (const effect of entry.effects) shown.appendChild(element("div", "effect", effect));
        item.appendChild(shown);
        return item;
    }

    function render(state) {
        if (!state || !Array.isArray(state.entries)) return;
        round.textContent = state.round;
        const items = state.entries.map(entryElement);
        order.replaceChildren(...items);
        empty.hidden = items.length > 0;
        const current = state.entries.filter((e) => e.currentTurn).map((e) => e.name || "Unnamed");
        const now = state.round + "|" + current.join("|");
        if (now !== shownTurn) {
            shownTurn = now;
            // Told once per turn, not at every change of hit points.
            turn.textContent = current.length
                ? state.round + ": " + current.join(" and ") + "'s turn."
                : "";
            const first = order.querySelector(".current");
            if (first) first.scrollIntoView({ block: "nearest" });
        }
    }

    function showConnection(text) {
        if (connection.textContent !== text) connection.textContent = text;
    }

    function poll() {
        fetch(stateAddress, { cache: "no-store" })
            .then((response) => {
                if (!response.ok) throw new Error(String(response.status));
                return response.json();
            })
            .then((state) => {
                render(state);
                if (!socketOpen) showConnection("");
            })
            .catch(() => {
                if (!socketOpen) showConnection("Reconnecting...");
            });
    }

    function startPolling() {
        if (pollTimer === null) pollTimer = setInterval(poll, pollEvery);
    }

    function stopPolling() {
        if (pollTimer !== null) clearInterval(pollTimer);
        pollTimer = null;
    }

    function retryLater() {
        if (retryTimer === null)
            retryTimer = setTimeout(() => {
                retryTimer = null;
                connect();
            }, pollEvery);
    }

    function connect() {
        if (!("WebSocket" in window)) return startPolling();
        try {
            socket = new WebSocket(socketAddress);
        } catch (error) {
            startPolling();
            return retryLater();
        }
        socket.onopen = () => {
            socketOpen = true;
            stopPolling();
            showConnection("");
        };
        socket.onmessage = (event) => {
            try {
                render(JSON.parse(event.data));
            } catch (error) {
                // A state that cannot be read is skipped; the next one follows.
            }
        };
        socket.onclose = () => {
            const wasOpen = socketOpen;
            socketOpen = false;
            socket = null;
            if (wasOpen) showConnection("Reconnecting...");
            startPolling();
            retryLater();
        };
    }

    poll();
    connect();
})();
