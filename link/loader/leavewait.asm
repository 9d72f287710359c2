; Put by the host over the last cells of the bootstrap's passes, which are
; done by then, just before its fetch: the fast loader leaves through it on
; DEL, whose bit 7 is low and still on the line as the loader jumps. At
; the slower speeds GETCH, at fetch, would take it for a start bit; it is
; to see only the start bit of the first byte that follows.
;
; Assembled for ORG, the place that ends at fetch: 64tass -D ORG=$17D0.

SAD     = $1740         ; bit 7: the TTY line in

        * = ORG

wait    bit SAD
        bpl wait
