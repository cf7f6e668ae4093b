-- spending per point of a level
-- expect: exec
update Rebate_Card set jfje=10 where C_R_Name='金卡会员'
GO
-- fractional spending per point of a quoted level
-- expect: exec
update Rebate_Card set jfje=2.5 where C_R_Name='VIP''s'
GO
